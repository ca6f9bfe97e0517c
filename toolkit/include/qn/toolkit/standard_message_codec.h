#pragma once

#include "qn/toolkit/binary_messenger.h"
#include "qn/toolkit/codec_result.h"
#include "qn/toolkit/encodable_value.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace qn {

// The standard binary message format. Each value is one type byte and its
// content:
//   0 null, 1 true, 2 false, 3 int32, 4 int64, 6 double, 7 string (UTF-8),
//   8 bytes, 12 list, 13 map (key, value, key, value, ...).
// Numbers are little-endian and follow their type byte directly (no
// alignment padding). Lengths and counts take one byte below 254; 254 is
// followed by a uint16, 255 by a uint32.
//
// Decoding never reads past the buffer and never allocates more than the
// buffer could hold: every length is checked against the bytes left first.
// The whole buffer is checked before any value is built, so a malformed one
// costs no memory. A decoded value then takes at most about 60 bytes per
// byte of the buffer: the worst is a list of nulls, one 56-byte
// EncodableValue per byte in a list sized exactly. A buffer over
// kMaxMessageSize is refused whole, before any of it is read. A map key that
// appears twice is found while building, after every other fault.
class StandardMessageCodec {
public:
    // The largest buffer that decodes: 8 MiB, far above any message the
    // channels carry, and about half a gigabyte of values at worst.
    static constexpr std::size_t kMaxMessageSize = std::size_t{8} << 20;

    // Containers nested deeper than this are refused when decoding: the
    // decoder recurses once per level.
    static constexpr int kMaxNestingDepth = 64;

    static ByteBuffer encode(const EncodableValue &value);
    // Appends the encoding of the value to the buffer.
    static void encodeInto(ByteBuffer &out, const EncodableValue &value);

    // Exactly one value filling the whole buffer.
    static Decoded<EncodableValue> decode(std::span<const std::uint8_t> bytes);
    // Exactly `count` values one after another, filling the whole buffer.
    // Error offsets count from the start of `bytes`.
    static Decoded<EncodableList> decodeSequence(std::span<const std::uint8_t> bytes,
                                                 std::size_t count);
};

} // namespace qn
