#pragma once

#include "qn/toolkit/encodable_value.h"

#include <optional>
#include <string>

namespace qn {

// An error answer of a method channel: a code to branch on, a message for
// people (absent on the wire as null) and free-form details.
struct MethodError {
    std::string code;
    std::optional<std::string> message;
    EncodableValue details;

    friend bool operator==(const MethodError &, const MethodError &) = default;
};

// Codes of the errors that the channels themselves answer with.
// The handler threw; the message is the exception's what().
inline constexpr const char *kHandlerExceptionCode = "handler_exception";
// The handler let go of its result without answering.
inline constexpr const char *kNoReplyCode = "no_reply";
// The call's bytes could not be decoded.
inline constexpr const char *kMalformedCallCode = "malformed_call";
// The reply's bytes could not be decoded.
inline constexpr const char *kMalformedReplyCode = "malformed_reply";
// An event's bytes could not be decoded.
inline constexpr const char *kMalformedEventCode = "malformed_event";
// Nobody on the other end handles the channel.
inline constexpr const char *kMissingPluginCode = "missing_plugin";
// "cancel" reached an event channel with no open stream.
inline constexpr const char *kNoActiveStreamCode = "no_active_stream";

} // namespace qn
