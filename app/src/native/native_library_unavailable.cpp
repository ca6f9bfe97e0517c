/*
 * Joins the refusals into one text at construction, so what() can return a pointer without
 * building or allocating anything.
 */
#include "native/native_library_unavailable.h"

namespace quorlan {

NativeLibraryUnavailable::NativeLibraryUnavailable(std::vector<std::string> failures)
    : failures_(std::move(failures)) {
    text_ = "NativeLibraryUnavailable(";
    for (std::size_t i = 0; i < failures_.size(); ++i) {
        if (i > 0)
            text_ += "; ";
        text_ += failures_[i];
    }
    text_ += ")";
}

} // namespace quorlan
