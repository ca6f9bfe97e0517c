// The exports that run without the frame: version, last error, freeing.
#include "ffi/last_error.h"
#include "ffi/owned_bytes.h"
#include "quorlan_native.h"

#include <cstdlib>
#include <cstring>

using quorlan::native::LastError;
using quorlan::native::OwnedBytes;

extern "C" {

const char *qn_version(void) {
    return "0.2.0";
}

char *qn_last_error(void) {
    try {
        const auto &text = LastError::get();
        if (!text)
            return nullptr;
        auto *copy = static_cast<char *>(std::malloc(text->size() + 1));
        if (copy == nullptr)
            return nullptr;
        for (std::size_t i = 0; i < text->size(); ++i)
            copy[i] = (*text)[i] == '\0' ? ' ' : (*text)[i];
        copy[text->size()] = '\0';
        return copy;
    } catch (...) {
        return nullptr;
    }
}

void qn_free(char *text) {
    std::free(text);
}

void qn_free_bytes(uint8_t *data, size_t len) {
    if (data != nullptr && len != 0)
        OwnedBytes::wipeAndFree(data, len);
}

} // extern "C"
