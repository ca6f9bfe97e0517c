/*
 * Builds the exception's text once, at construction, so that what() can return a pointer into the
 * object without composing anything.
 */
#include "core/native_bridge/native_bridge_exception.h"

namespace quorlan {

NativeBridgeException::NativeBridgeException(std::int32_t code, std::string op,
                                             std::optional<std::string> message)
    : code_(code)
    , op_(std::move(op))
    , message_(std::move(message)) {
    // Uses the members, since the parameters have been moved from.
    text_ = "NativeBridgeException(" + op_ + ": " + std::to_string(code_);
    if (message_)
        text_ += ", " + *message_;
    text_ += ")";
}

} // namespace quorlan
