#pragma once

#include "qn/toolkit/binary_messenger.h"
#include "qn/toolkit/codec_result.h"
#include "qn/toolkit/method_call.h"
#include "qn/toolkit/method_error.h"
#include "qn/toolkit/method_response.h"

#include <cstdint>
#include <span>

namespace qn {

// Method calls and their answers on top of the standard message format:
//   call:    method name (string), arguments (any value)
//   success: byte 0, result (any value)
//   error:   byte 1, code (string), message (string or null), details (any value)
// "Not implemented" has no envelope: it is the empty reply.
class StandardMethodCodec {
public:
    static ByteBuffer encodeMethodCall(const MethodCall &call);
    static Decoded<MethodCall> decodeMethodCall(std::span<const std::uint8_t> bytes);

    static ByteBuffer encodeSuccessEnvelope(const EncodableValue &result);
    static ByteBuffer encodeErrorEnvelope(const MethodError &error);
    // A success or error response; an empty buffer is refused (Truncated).
    static Decoded<MethodResponse> decodeEnvelope(std::span<const std::uint8_t> bytes);
};

} // namespace qn
