/*
 * Frames method calls and their replies as sequences of standard message values. A call is the
 * method name followed by the arguments, with no header. An envelope opens with one byte: 0 before
 * a single result, 1 before an error's code, message and details. Decoding returns either the
 * parsed form or an error whose offset counts from the start of the whole message.
 */
#include "qn/toolkit/standard_method_codec.h"

#include "qn/toolkit/standard_message_codec.h"

namespace qn {

namespace {

constexpr std::uint8_t kSuccessEnvelope = 0;
constexpr std::uint8_t kErrorEnvelope = 1;

// Errors of a decode that started one byte into the buffer.
CodecError shifted(CodecError error) {
    // The envelope byte was cut off before decoding, so offset 4 in the rest is byte 5 of the
    // message.
    ++error.offset;
    return error;
}

} // namespace

// A call of "go" with null arguments is 7, 2, 103, 111 for the name and 0 for the arguments.
ByteBuffer StandardMethodCodec::encodeMethodCall(const MethodCall &call) {
    ByteBuffer out;
    StandardMessageCodec::encodeInto(out, EncodableValue(call.method));
    StandardMessageCodec::encodeInto(out, call.arguments);
    return out;
}

Decoded<MethodCall> StandardMethodCodec::decodeMethodCall(std::span<const std::uint8_t> bytes) {
    auto values = StandardMessageCodec::decodeSequence(bytes, 2);
    if (!values)
        return values.error();
    auto &list = values.value();
    auto *method = list[0].getIf<std::string>();
    // The name is the first value, so a name that is not a string is reported at offset 0.
    if (!method)
        return CodecError{CodecError::Kind::WrongKind, 0};
    return MethodCall{std::move(*method), std::move(list[1])};
}

ByteBuffer StandardMethodCodec::encodeSuccessEnvelope(const EncodableValue &result) {
    ByteBuffer out{kSuccessEnvelope};
    StandardMessageCodec::encodeInto(out, result);
    return out;
}

ByteBuffer StandardMethodCodec::encodeErrorEnvelope(const MethodError &error) {
    ByteBuffer out{kErrorEnvelope};
    StandardMessageCodec::encodeInto(out, EncodableValue(error.code));
    // A missing message is written as null rather than left out, because the decoder expects
    // exactly three values.
    StandardMessageCodec::encodeInto(out, error.message ? EncodableValue(*error.message)
                                                        : EncodableValue());
    StandardMessageCodec::encodeInto(out, error.details);
    return out;
}

Decoded<MethodResponse> StandardMethodCodec::decodeEnvelope(std::span<const std::uint8_t> bytes) {
    // On a channel an empty message means "not implemented" or the end of a stream. Callers that
    // give it such a meaning must test for it first; here it is an error.
    if (bytes.empty())
        return CodecError{CodecError::Kind::Truncated, 0};
    const auto rest = bytes.subspan(1);
    if (bytes[0] == kSuccessEnvelope) {
        auto value = StandardMessageCodec::decode(rest);
        if (!value)
            return shifted(value.error());
        return MethodResponse::success(std::move(value).value());
    }
    if (bytes[0] != kErrorEnvelope)
        return CodecError{CodecError::Kind::BadEnvelope, 0};

    auto values = StandardMessageCodec::decodeSequence(rest, 3);
    if (!values)
        return shifted(values.error());
    auto &list = values.value();
    auto *code = list[0].getIf<std::string>();
    // The code comes right after the envelope byte, hence offset 1.
    if (!code)
        return CodecError{CodecError::Kind::WrongKind, 1};
    // Stays unset when the message is null, which reverses what encodeErrorEnvelope() writes for a
    // missing one. An empty string is kept as an empty message.
    std::optional<std::string> message;
    if (auto *text = list[1].getIf<std::string>())
        message = std::move(*text);
    else if (!list[1].isNull()) // it starts right after the envelope byte and the code
        return CodecError{CodecError::Kind::WrongKind,
                          1 + StandardMessageCodec::encode(list[0]).size()};
    // The code is moved out only here, since the branch above still encodes list[0] to find its
    // length. For the code "no" that is 4 bytes, which puts the message at offset 5.
    return MethodResponse::error({std::move(*code), std::move(message), std::move(list[2])});
}

} // namespace qn
