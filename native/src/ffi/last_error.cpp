#include "ffi/last_error.h"

namespace quorlan::native {
namespace {

thread_local std::optional<std::string> tLastError;

} // namespace

void LastError::clear() {
    tLastError.reset();
}

void LastError::set(std::string text) {
    tLastError = std::move(text);
}

const std::optional<std::string> &LastError::get() {
    return tLastError;
}

} // namespace quorlan::native
