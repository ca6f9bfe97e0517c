/*
 * Checks the binary message format from both sides: values have to survive encoding and decoding,
 * fixed values have to give fixed bytes, and bad bytes have to give a particular error at a
 * particular offset. One table of sample values feeds both the round-trip test and the truncation
 * test, so a value added there is also cut at every length. A value is a type byte followed by its
 * payload, and strings, byte arrays and containers put a compact size in between. Many expected
 * offsets below follow from that layout and change with it.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <qn/toolkit/standard_message_codec.h>
#include <string>
#include <vector>

namespace qn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Wraps a null in the given number of single-element lists, so 0 gives the bare null and 2 gives
// [[null]].
EncodableValue nested(int depth) {
    EncodableValue value;
    for (int i = 0; i < depth; ++i)
        value = EncodableList{value};
    return value;
}

// Depth nested single-element lists around a null, as raw bytes.
Bytes nestedBytes(int depth) {
    // Written as bytes so that depths the decoder refuses can be built without making such a
    // value. Each level adds 12 for a list and 1 for its count, so depth 2 gives 12 1 12 1 0, and
    // the list at level n, counted from 0, starts at offset 2n.
    Bytes bytes;
    for (int i = 0; i < depth; ++i) {
        bytes.push_back(12);
        bytes.push_back(1);
    }
    bytes.push_back(0);
    return bytes;
}

// The keys are the int32 values from 0 to size - 1. They are distinct, so the map has exactly the
// size asked for.
EncodableMap mapOfSize(int size) {
    EncodableMap map;
    for (int i = 0; i < size; ++i)
        map.emplace(i, std::to_string(i));
    return map;
}

// Decodes from a buffer of exactly the given bytes, so that AddressSanitizer
// catches any read past its end.
Decoded<EncodableValue> decodeExact(const Bytes &bytes, std::size_t length) {
    // The length must not exceed the size of the given bytes, since the end of the range is
    // computed from it unchecked.
    const Bytes exact(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    return StandardMessageCodec::decode(exact);
}

struct RoundTrip {
    const char *name;
    EncodableValue value;
};

// The truncation test decodes every proper prefix of each of these, so its work grows with the
// square of the encoded size. Large values belong in the boundary test instead.
std::vector<RoundTrip> roundTrips() {
    // Holds -7 in both integer widths and has 1 as both an int32 key and an int64 key. The two
    // keys must stay separate entries, which fails if keys are compared by number alone.
    const EncodableValue everything = EncodableMap{
        {"null", nullptr},
        {"flags", EncodableList{true, false}},
        {"ints", EncodableList{std::int32_t{-7}, std::int64_t{-7}}},
        {"double", 0.1},
        {"text", "héllo ✓"},
        {"blob", Bytes{0, 1, 0xfe, 0xff}},
        {std::int32_t{1}, "int32 key"},
        {std::int64_t{1}, "int64 key"},
        {EncodableList{1, 2}, EncodableMap{{"inner", EncodableList{}}}},
    };
    return {
        {"null", EncodableValue()},
        {"true", true},
        {"false", false},
        {"int32 zero", std::int32_t{0}},
        {"int32 negative", std::int32_t{-1}},
        {"int32 min", std::numeric_limits<std::int32_t>::min()},
        {"int32 max", std::numeric_limits<std::int32_t>::max()},
        {"int64 zero", std::int64_t{0}},
        {"int64 negative", std::int64_t{-1}},
        {"int64 min", std::numeric_limits<std::int64_t>::min()},
        {"int64 max", std::numeric_limits<std::int64_t>::max()},
        {"double", -2.25e300},
        {"double negative zero", -0.0},
        {"double smallest subnormal", std::numeric_limits<double>::denorm_min()},
        {"double nan", std::numeric_limits<double>::quiet_NaN()},
        {"double inf", std::numeric_limits<double>::infinity()},
        {"double minus inf", -std::numeric_limits<double>::infinity()},
        {"empty string", ""},
        {"string with nul", std::string("a\0b", 3)},
        {"utf-8 string", "Prüfung ∑ 試験"},
        {"empty bytes", Bytes{}},
        {"empty list", EncodableList{}},
        {"empty map", EncodableMap{}},
        {"every kind nested", everything},
        {"list of maps", EncodableList{everything, EncodableMap{}, everything}},
        {"deepest nesting", nested(StandardMessageCodec::kMaxNestingDepth)},
        {"map of 254 entries", mapOfSize(254)},
    };
}

TEST(StandardMessageCodecTest, RoundTripsEveryKind) {
    for (const auto &[name, value] : roundTrips()) {
        SCOPED_TRACE(name);
        const auto decoded = StandardMessageCodec::decode(StandardMessageCodec::encode(value));
        ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
        // The NaN case passes only if == treats two NaN values as equal, which a plain comparison
        // of doubles does not.
        EXPECT_EQ(decoded.value(), value);
        // Compares the kinds as well, so an int32 that came back as an int64 is reported even if
        // == were to accept it.
        EXPECT_EQ(decoded.value().kind(), value.kind());
    }
}

// Each size on either side of a step of the compact size encoding, with the
// header it must get, for strings, bytes and lists.
TEST(StandardMessageCodecTest, SizesAtEncodingBoundaries) {
    struct Case {
        std::size_t size;
        Bytes sizeBytes;
    };
    // Sizes up to 253 fit in one byte. 254 and 255 are markers for a little-endian uint16 or
    // uint32 that follows, so 254 itself already takes three bytes: 254, then 254 0. 65535 is the
    // last to fit in the uint16, and 65536 becomes 255, then 0 0 1 0.
    const Case cases[] = {
        {253, {253}},
        {254, {254, 254, 0}},
        {65535, {254, 0xff, 0xff}},
        {65536, {255, 0, 0, 1, 0}},
    };
    for (const auto &[size, sizeBytes] : cases) {
        // Each element takes one byte in all three values, as true is encoded as a lone type byte.
        // The payload is therefore as long as the size, which the length check below relies on.
        const EncodableValue values[] = {
            std::string(size, 'x'),
            Bytes(size, 0xab),
            EncodableList(size, EncodableValue(true)),
        };
        for (const auto &value : values) {
            SCOPED_TRACE(std::to_string(size) + " of kind " +
                         std::to_string(static_cast<int>(value.kind())));
            const Bytes encoded = StandardMessageCodec::encode(value);
            // One type byte, the size and the payload: a size of 254 gives 1 + 3 + 254 = 258
            // bytes.
            ASSERT_EQ(encoded.size(), 1 + sizeBytes.size() + size);
            EXPECT_EQ(Bytes(encoded.begin() + 1, encoded.begin() + 1 + sizeBytes.size()),
                      sizeBytes);
            const auto decoded = StandardMessageCodec::decode(encoded);
            ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
            // Compares inside EXPECT_TRUE, so a failure does not print values of up to 65536
            // elements.
            EXPECT_TRUE(decoded.value() == value);
        }
    }
}

TEST(StandardMessageCodecTest, KnownEncodings) {
    struct Case {
        const char *name;
        EncodableValue value;
        Bytes bytes;
    };
    const Case cases[] = {
        {"null", EncodableValue(), {0}},
        {"true", true, {1}},
        {"false", false, {2}},
        {"int32", std::int32_t{-2}, {3, 0xfe, 0xff, 0xff, 0xff}},
        {"int64", std::int64_t{0x0102030405060708}, {4, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"double", 1.0, {6, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f}},
        {"string", "hi", {7, 2, 'h', 'i'}},
        {"bytes", Bytes{1, 2}, {8, 2, 1, 2}},
        // No padding between a container's header and a double.
        {"double in list", EncodableList{1.0}, {12, 1, 6, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f}},
        {"list", EncodableList{1, "a"}, {12, 2, 3, 1, 0, 0, 0, 7, 1, 'a'}},
        // Keys by kind, then by value, whatever the order they were made in.
        // clang-format off
        {"map",
         EncodableMap{{"b", true}, {"a", false}, {std::int64_t{1}, nullptr}, {2, nullptr}},
         {13, 4,
          3, 2, 0, 0, 0,                 0,  // 2 (int32): null
          4, 1, 0, 0, 0, 0, 0, 0, 0,     0,  // 1 (int64): null
          7, 1, 'a',                     2,  // "a": false
          7, 1, 'b',                     1}}, // "b": true
        // clang-format on
    };
    for (const auto &[name, value, bytes] : cases) {
        SCOPED_TRACE(name);
        // Checks each direction against the written bytes. A round trip alone would still pass if
        // the encoder and the decoder changed in the same way, although data from other peers
        // could no longer be read.
        EXPECT_EQ(StandardMessageCodec::encode(value), bytes);
        const auto decoded = StandardMessageCodec::decode(bytes);
        ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
        EXPECT_EQ(decoded.value(), value);
    }
}

TEST(StandardMessageCodecTest, RejectsMalformedInput) {
    using Kind = CodecError::Kind;
    // The error carries the offset of the item that could not be read. A payload cut short is
    // reported just after its type byte, so {3, 1, 0} fails at 1, while an unknown type or a
    // repeated key is reported where it starts.
    struct Case {
        const char *name;
        Bytes bytes;
        CodecError error;
    };
    // A size too large for the bytes left is reported at the size itself, before any element is
    // read. Two map pairs need at least four bytes, so {13, 2, 0, 0, 0} with three left fails at
    // 1. {12, 2, 0, 3, 1} has a possible count and fails only at 4, in the payload of its second
    // element. The two deep cases stop at the same offset, the first list beyond the limit,
    // however many levels follow.
    const Case cases[] = {
        {"empty", {}, {Kind::Truncated, 0}},
        {"int32 cut short", {3, 1, 0}, {Kind::Truncated, 1}},
        {"double cut short", {6, 0, 0, 0, 0, 0, 0, 0xf0}, {Kind::Truncated, 1}},
        {"string longer than the bytes", {7, 5, 'a'}, {Kind::Truncated, 1}},
        {"uint16 size cut short", {7, 254, 1}, {Kind::Truncated, 2}},
        {"uint32 size cut short", {8, 255, 1, 0}, {Kind::Truncated, 2}},
        {"absurd string length", {7, 255, 0xff, 0xff, 0xff, 0xff, 'a'}, {Kind::Truncated, 1}},
        {"absurd bytes length", {8, 255, 0xff, 0xff, 0xff, 0x7f, 0}, {Kind::Truncated, 1}},
        {"absurd list count", {12, 255, 0xff, 0xff, 0xff, 0x7f, 0, 0}, {Kind::Truncated, 1}},
        {"absurd map count", {13, 255, 0xff, 0xff, 0xff, 0x7f, 0, 0}, {Kind::Truncated, 1}},
        {"map count beyond its pairs", {13, 2, 0, 0, 0}, {Kind::Truncated, 1}},
        {"list element cut short", {12, 2, 0, 3, 1}, {Kind::Truncated, 4}},
        {"unknown type 5", {5}, {Kind::UnknownType, 0}},
        {"unknown type 9", {9, 0}, {Kind::UnknownType, 0}},
        {"unknown type 14", {14}, {Kind::UnknownType, 0}},
        {"unknown type 255", {255}, {Kind::UnknownType, 0}},
        {"unknown type inside a list", {12, 1, 11}, {Kind::UnknownType, 2}},
        {"trailing byte", {0, 0}, {Kind::TrailingBytes, 1}},
        {"trailing bytes after a list", {12, 1, 1, 2, 2}, {Kind::TrailingBytes, 3}},
        {"duplicate map key", {13, 2, 7, 1, 'a', 0, 7, 1, 'a', 1}, {Kind::DuplicateKey, 6}},
        {"one level too deep",
         nestedBytes(StandardMessageCodec::kMaxNestingDepth + 1),
         {Kind::TooDeep, 2 * StandardMessageCodec::kMaxNestingDepth}},
        {"far too deep",
         nestedBytes(100000),
         {Kind::TooDeep, 2 * StandardMessageCodec::kMaxNestingDepth}},
    };
    for (const auto &[name, bytes, error] : cases) {
        SCOPED_TRACE(name);
        const auto decoded = decodeExact(bytes, bytes.size());
        ASSERT_FALSE(decoded.ok()) << decoded.value();
        EXPECT_EQ(decoded.error(), error) << decoded.error().describe();
    }
}

// The format is prefix-free: every proper prefix of a value's encoding ends
// too early, and decoding it must say so without reading past the end.
TEST(StandardMessageCodecTest, RejectsEveryTruncation) {
    for (const auto &[name, value] : roundTrips()) {
        SCOPED_TRACE(name);
        const Bytes bytes = StandardMessageCodec::encode(value);
        // Runs from the empty prefix to the one that lacks only the last byte. The full length is
        // left out because it decodes.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            const auto decoded = decodeExact(bytes, length);
            ASSERT_FALSE(decoded.ok()) << "prefix of " << length;
            // Only the kind is compared, because the offset depends on where the cut falls.
            EXPECT_EQ(decoded.error().kind, CodecError::Kind::Truncated) << "prefix of " << length;
        }
    }
}

TEST(StandardMessageCodecTest, RejectsUnknownTypeBytes) {
    // Encodes to 12 2 3 1 0 0 0 7 1 'a'. The type bytes of the list, the integer and the string
    // are at 0, 2 and 7, and the positions used below have to follow if this value changes.
    const Bytes encoded = StandardMessageCodec::encode(EncodableList{1, "a"});
    for (const std::uint8_t type : {5, 9, 10, 11, 14, 15, 100, 253, 254, 255}) {
        for (const std::size_t position : {0, 2, 7}) {
            Bytes bytes = encoded;
            bytes[position] = type;
            const auto decoded = decodeExact(bytes, bytes.size());
            ASSERT_FALSE(decoded.ok());
            // The error must point at the replaced byte itself, whether it is the outermost value
            // or an element inside the list.
            EXPECT_EQ(decoded.error(), (CodecError{CodecError::Kind::UnknownType, position}))
                << int(type) << " at " << position;
        }
    }
}

TEST(StandardMessageCodecTest, DecodesSequencesExactly) {
    Bytes bytes;
    // Each call appends to the buffer, so the two values lie end to end with no count or
    // separator. The reader has to know how many to expect.
    StandardMessageCodec::encodeInto(bytes, "name");
    StandardMessageCodec::encodeInto(bytes, std::int64_t{5});
    const auto two = StandardMessageCodec::decodeSequence(bytes, 2);
    ASSERT_TRUE(two.ok());
    EXPECT_EQ(two.value(), (EncodableList{"name", std::int64_t{5}}));
    // With a count of 1 the second value is left over.
    EXPECT_EQ(StandardMessageCodec::decodeSequence(bytes, 1).error().kind,
              CodecError::Kind::TrailingBytes);
    // With a count of 3 the bytes end exactly where the third value would start.
    EXPECT_EQ(StandardMessageCodec::decodeSequence(bytes, 3).error().kind,
              CodecError::Kind::Truncated);
}

} // namespace
} // namespace qn
