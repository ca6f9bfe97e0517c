/*
 * Hands a stored exception to a handler, or turns it into text for a log.
 */
#include "core/async/failure.h"

namespace quorlan {

void reportFailure(const FailureHandler &handler, std::exception_ptr failure) noexcept {
    if (!handler || !failure)
        return;
    try {
        handler(std::move(failure));
    } catch (...) {
    }
}

std::string describeFailure(std::exception_ptr failure) {
    if (!failure)
        return "no failure";
    try {
        // An exception_ptr cannot be inspected directly, so rethrowing it gives access to its
        // type.
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return error.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace quorlan
