/*
 * Checks how method calls and reply envelopes are laid out on top of the message codec. A call is
 * the method name followed by the arguments. An envelope is a leading byte, 0 for success or 1 for
 * an error, followed by one value or by code, message and details. The malformed cases are pieced
 * together from encoded values, and their expected offsets are counted from the start of the whole
 * message rather than from the value at fault.
 */
#include <gtest/gtest.h>
#include <qn/toolkit/standard_message_codec.h>
#include <qn/toolkit/standard_method_codec.h>
#include <vector>

namespace qn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Joins the parts with nothing between them, which is how the codec lays out consecutive values.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes encoded(const EncodableValue &value) {
    return StandardMessageCodec::encode(value);
}

TEST(StandardMethodCodecTest, MethodCallsRoundTrip) {
    const MethodCall calls[] = {
        {"ping", EncodableValue()},
        {"", EncodableList{}},
        {"open", EncodableMap{{"id", std::int64_t{7}}, {"modal", true}}},
    };
    for (const auto &call : calls) {
        SCOPED_TRACE(call.method);
        const auto decoded =
            StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(call));
        ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
        EXPECT_EQ(decoded.value(), call);
    }
    // The string "m" takes the first three bytes and the int32 1 the other five, with no header
    // around the pair.
    EXPECT_EQ(StandardMethodCodec::encodeMethodCall({"m", 1}), (Bytes{7, 1, 'm', 3, 1, 0, 0, 0}));
}

TEST(StandardMethodCodecTest, EnvelopesRoundTrip) {
    // An unset message and an empty one are separate cases, and decoding must not turn one into
    // the other.
    const MethodResponse responses[] = {
        MethodResponse::success(),
        MethodResponse::success(EncodableList{1, "two", 3.0}),
        MethodResponse::error({"denied", "not allowed", EncodableMap{{"retry", false}}}),
        MethodResponse::error({"bare", std::nullopt, EncodableValue()}),
        MethodResponse::error({"", "", EncodableValue()}),
    };
    for (const auto &response : responses) {
        SCOPED_TRACE(response.toDebugString());
        // The response holds either a value or an error, so the side to dereference has to be
        // chosen first.
        const Bytes bytes = response.isSuccess()
                                ? StandardMethodCodec::encodeSuccessEnvelope(*response.value())
                                : StandardMethodCodec::encodeErrorEnvelope(*response.error());
        const auto decoded = StandardMethodCodec::decodeEnvelope(bytes);
        ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
        EXPECT_EQ(decoded.value(), response);
    }
    EXPECT_EQ(StandardMethodCodec::encodeSuccessEnvelope(true), (Bytes{0, 1}));
    // After the leading 1 come the code as a string, then one null byte each for the message and
    // the details. An unset message is written, not left out.
    EXPECT_EQ(StandardMethodCodec::encodeErrorEnvelope({"c", std::nullopt, EncodableValue()}),
              (Bytes{1, 7, 1, 'c', 0, 0}));
}

TEST(StandardMethodCodecTest, RejectsMalformedMethodCalls) {
    using Kind = CodecError::Kind;
    // The encoded "m" takes bytes 0 to 2, so missing arguments are reported at 3. A null argument
    // fills byte 3, which puts a trailing byte at 4. In {7, 9} the type is at 3 and the size that
    // cannot be met at 4.
    const struct {
        const char *name;
        Bytes bytes;
        CodecError error;
    } cases[] = {
        {"empty", {}, {Kind::Truncated, 0}},
        {"no arguments", encoded("m"), {Kind::Truncated, 3}},
        {"method name not a string", concat({encoded(1), encoded(nullptr)}), {Kind::WrongKind, 0}},
        {"trailing bytes", concat({encoded("m"), encoded(nullptr), {0}}), {Kind::TrailingBytes, 4}},
        {"bad argument bytes", concat({encoded("m"), {7, 9}}), {Kind::Truncated, 4}},
    };
    for (const auto &[name, bytes, error] : cases) {
        SCOPED_TRACE(name);
        const auto decoded = StandardMethodCodec::decodeMethodCall(bytes);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error(), error) << decoded.error().describe();
    }
}

TEST(StandardMethodCodecTest, RejectsMalformedEnvelopes) {
    using Kind = CodecError::Kind;
    // Takes three bytes, so after the leading byte the code is at 1, the message at 4, the details
    // at 7 and a surplus value at 8. The expected offsets below are these.
    const Bytes code = encoded("c");
    const struct {
        const char *name;
        Bytes bytes;
        CodecError error;
    } cases[] = {
        {"empty", {}, {Kind::Truncated, 0}},
        {"unknown envelope", {2, 0}, {Kind::BadEnvelope, 0}},
        {"success without value", {0}, {Kind::Truncated, 1}},
        {"success with trailing bytes", {0, 0, 0}, {Kind::TrailingBytes, 2}},
        {"success with bad value", {0, 5}, {Kind::UnknownType, 1}},
        {"error without details", concat({{1}, code, encoded("m")}), {Kind::Truncated, 7}},
        {"error with a fourth value",
         concat({{1}, code, encoded("m"), encoded(nullptr), encoded(nullptr)}),
         {Kind::TrailingBytes, 8}},
        {"error code not a string",
         concat({{1}, encoded(3), encoded("m"), encoded(nullptr)}),
         {Kind::WrongKind, 1}},
        {"error message neither string nor null",
         concat({{1}, code, encoded(true), encoded(nullptr)}),
         {Kind::WrongKind, 4}},
    };
    for (const auto &[name, bytes, error] : cases) {
        SCOPED_TRACE(name);
        const auto decoded = StandardMethodCodec::decodeEnvelope(bytes);
        ASSERT_FALSE(decoded.ok()) << decoded.value();
        EXPECT_EQ(decoded.error(), error) << decoded.error().describe();
    }
}

} // namespace
} // namespace qn
