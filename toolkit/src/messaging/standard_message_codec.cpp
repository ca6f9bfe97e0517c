/*
 * Converts EncodableValue trees to bytes and back. A value is a type byte, then a size where its
 * length varies, then its content; lists and maps nest whole values. Decoding passes over the
 * buffer twice: skipValue() checks the structure, then a second Reader builds the values. A
 * failure in either pass is thrown as Malformed, and decodeSequence() returns it as an error with
 * a kind and a byte offset.
 */
#include "qn/toolkit/standard_message_codec.h"

#include <bit>
#include <limits>
#include <stdexcept>

namespace qn {

namespace {

// These numbers go over the wire, so both ends of a channel must agree on them.
enum TypeByte : std::uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kDouble = 6,
    kString = 7,
    kBytes = 8,
    kList = 12,
    kMap = 13,
};

// A first size byte below 254 is the size itself. These two values announce that a 16-bit or
// 32-bit size follows.
constexpr std::uint8_t kSize16 = 254;
constexpr std::uint8_t kSize32 = 255;

// Lowest byte first: the 16-bit value 300 becomes 44, 1. Callers cast signed numbers to unsigned
// first, so the shifts work on the plain bit pattern.
template <typename T> void putLittleEndian(ByteBuffer &out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Uses the shortest form that fits: 253 is the single byte 253, 254 becomes 254, 254, 0, and 65536
// becomes 255, 0, 0, 1, 0.
void putSize(ByteBuffer &out, std::size_t size) {
    if (size < kSize16) {
        out.push_back(static_cast<std::uint8_t>(size));
    } else if (size <= std::numeric_limits<std::uint16_t>::max()) {
        out.push_back(kSize16);
        putLittleEndian(out, static_cast<std::uint16_t>(size));
    } else if (size <= std::numeric_limits<std::uint32_t>::max()) {
        out.push_back(kSize32);
        putLittleEndian(out, static_cast<std::uint32_t>(size));
    } else {
        // The type byte and whatever came before it are already in the buffer when this is thrown,
        // so the buffer is left partly written.
        throw std::length_error("a value of more than 2^32-1 elements cannot be encoded");
    }
}

void putValue(ByteBuffer &out, const EncodableValue &value) {
    using Kind = EncodableValue::Kind;
    switch (value.kind()) {
    case Kind::Null:
        out.push_back(kNull);
        return;
    case Kind::Bool:
        out.push_back(*value.getIf<bool>() ? kTrue : kFalse);
        return;
    case Kind::Int32:
        out.push_back(kInt32);
        // Negative numbers keep their two's complement bits: -2 is written as 254, 255, 255, 255
        // after the type byte.
        putLittleEndian(out, static_cast<std::uint32_t>(*value.getIf<std::int32_t>()));
        return;
    case Kind::Int64:
        // The kind decides the width, not the number: a small value held as 64 bits still takes
        // eight bytes and comes back as the same kind.
        out.push_back(kInt64);
        putLittleEndian(out, static_cast<std::uint64_t>(*value.getIf<std::int64_t>()));
        return;
    case Kind::Double:
        out.push_back(kDouble);
        // Writes the bits rather than a converted number: 1.0 becomes six zero bytes, then 240,
        // 63.
        putLittleEndian(out, std::bit_cast<std::uint64_t>(*value.getIf<double>()));
        return;
    case Kind::String: {
        const auto &text = *value.getIf<std::string>();
        out.push_back(kString);
        // The size counts bytes, not characters, and the text is copied without checking its
        // encoding.
        putSize(out, text.size());
        out.insert(out.end(), text.begin(), text.end());
        return;
    }
    case Kind::Bytes: {
        const auto &bytes = *value.getIf<std::vector<std::uint8_t>>();
        out.push_back(kBytes);
        putSize(out, bytes.size());
        out.insert(out.end(), bytes.begin(), bytes.end());
        return;
    }
    case Kind::List: {
        const auto &list = *value.getIf<EncodableList>();
        out.push_back(kList);
        putSize(out, list.size());
        for (const auto &item : list)
            putValue(out, item);
        return;
    }
    case Kind::Map: {
        const auto &map = *value.getIf<EncodableMap>();
        out.push_back(kMap);
        // Counts pairs, not values. A map from "a" to the 32-bit number 1 is 13, 1, then 7, 1, 97
        // for the key and 3, 1, 0, 0, 0 for the item.
        putSize(out, map.size());
        for (const auto &[key, item] : map) {
            putValue(out, key);
            putValue(out, item);
        }
        return;
    }
    }
}

// Thrown inside the reader only; decode() turns it into its error result.
struct Malformed {
    CodecError error;
};

// A cursor over bytes it does not own, which must outlive it. The position moves only in
// readRun(), so the bounds check there covers all reads.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes)
        : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() - pos_; }

    EncodableValue readValue(int depth) {
        // Kept so that an unknown type or too deep a nesting is reported at the type byte, not at
        // the position after it.
        const std::size_t start = pos_;
        switch (readByte()) {
        case kNull:
            return {};
        case kTrue:
            return true;
        case kFalse:
            return false;
        case kInt32:
            return static_cast<std::int32_t>(readLittleEndian<std::uint32_t>());
        case kInt64:
            return static_cast<std::int64_t>(readLittleEndian<std::uint64_t>());
        case kDouble:
            return std::bit_cast<double>(readLittleEndian<std::uint64_t>());
        case kString: {
            const auto bytes = readRun(readSize(1));
            return std::string(bytes.begin(), bytes.end());
        }
        case kBytes: {
            const auto bytes = readRun(readSize(1));
            return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        }
        case kList:
            return readList(start, depth);
        case kMap:
            return readMap(start, depth);
        default:
            fail(CodecError::Kind::UnknownType, start);
        }
    }

    // Walks one value as readValue does, with the same checks and error
    // offsets, but builds nothing. Run over the whole buffer first, it proves
    // every count before readValue trusts one: a forged count, even inside
    // another, costs no memory.
    void skipValue(int depth) {
        const std::size_t start = pos_;
        switch (readByte()) {
        case kNull:
        case kTrue:
        case kFalse:
            return;
        case kInt32:
            readRun(sizeof(std::uint32_t));
            return;
        case kInt64:
        case kDouble:
            readRun(sizeof(std::uint64_t));
            return;
        case kString:
        case kBytes:
            readRun(readSize(1));
            return;
        case kList: {
            enter(start, depth);
            const std::size_t count = readSize(1);
            for (std::size_t i = 0; i < count; ++i)
                skipValue(depth + 1);
            return;
        }
        case kMap: {
            enter(start, depth);
            // A pair takes at least two bytes, one type byte each for key and item. That also
            // keeps 2 * count below from overflowing, as it cannot exceed the bytes left.
            const std::size_t count = readSize(2);
            for (std::size_t i = 0; i < 2 * count; ++i)
                skipValue(depth + 1);
            return;
        }
        default:
            fail(CodecError::Kind::UnknownType, start);
        }
    }

    // Static, so that decodeSequence() can report trailing bytes the same way.
    [[noreturn]] static void fail(CodecError::Kind kind, std::size_t offset) {
        throw Malformed{{kind, offset}};
    }

private:
    EncodableValue readList(std::size_t start, int depth) {
        enter(start, depth);
        // Every element takes at least one byte. The count was proved by
        // skipValue, so the list is reserved exactly: grown one element at a
        // time it would hold up to twice its values, three times while moving.
        const std::size_t count = readSize(1);
        EncodableList list;
        list.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            list.push_back(readValue(depth + 1));
        return list;
    }

    EncodableValue readMap(std::size_t start, int depth) {
        enter(start, depth);
        const std::size_t count = readSize(2);
        EncodableMap map;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t keyOffset = pos_;
            EncodableValue key = readValue(depth + 1);
            EncodableValue item = readValue(depth + 1);
            // Duplicates are found only in this second pass, since skipValue() builds no keys to
            // compare. The error points at the repeated key, not the first one.
            if (!map.emplace(std::move(key), std::move(item)).second)
                fail(CodecError::Kind::DuplicateKey, keyOffset);
        }
        return map;
    }

    // Bounds the recursion. The outermost value has depth 0, so kMaxNestingDepth lists or maps may
    // enclose one another and the next one is refused. Plain values are not checked, so the
    // innermost container may still hold them.
    void enter(std::size_t start, int depth) {
        if (depth >= StandardMessageCodec::kMaxNestingDepth)
            fail(CodecError::Kind::TooDeep, start);
    }

    std::uint8_t readByte() { return readRun(1)[0]; }

    template <typename T> T readLittleEndian() {
        const auto bytes = readRun(sizeof(T));
        T value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * i));
        return value;
    }

    // A length or count whose elements take at least `unit` bytes each; one
    // that cannot fit in the bytes left is refused before anything is built.
    std::size_t readSize(std::size_t unit) {
        // A size that does not fit is reported at its own first byte.
        const std::size_t start = pos_;
        std::size_t size = readByte();
        if (size == kSize16)
            size = readLittleEndian<std::uint16_t>();
        else if (size == kSize32)
            size = readLittleEndian<std::uint32_t>();
        // Dividing avoids the overflow that size * unit could cause. With 5 bytes left and a unit
        // of 2 the limit is 2, so a count of 3 is refused.
        if (size > remaining() / unit)
            fail(CodecError::Kind::Truncated, start);
        return size;
    }

    std::span<const std::uint8_t> readRun(std::size_t length) {
        // Compared with what is left rather than by adding to pos_, so a huge length cannot wrap
        // around. On failure the position stays put.
        if (length > remaining())
            fail(CodecError::Kind::Truncated, pos_);
        const auto run = bytes_.subspan(pos_, length);
        pos_ += length;
        return run;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

} // namespace

ByteBuffer StandardMessageCodec::encode(const EncodableValue &value) {
    ByteBuffer out;
    putValue(out, value);
    return out;
}

// Appends without clearing the buffer, which lets the method codec write several values back to
// back behind an envelope byte.
void StandardMessageCodec::encodeInto(ByteBuffer &out, const EncodableValue &value) {
    putValue(out, value);
}

Decoded<EncodableValue> StandardMessageCodec::decode(std::span<const std::uint8_t> bytes) {
    // Asks for one value that fills the buffer, so on success the list has exactly one element to
    // move out.
    auto values = decodeSequence(bytes, 1);
    if (!values)
        return values.error();
    return std::move(values.value().front());
}

// The buffer must hold exactly count values: with fewer the reader runs out of bytes, and with
// more the rest counts as trailing.
Decoded<EncodableList> StandardMessageCodec::decodeSequence(std::span<const std::uint8_t> bytes,
                                                            std::size_t count) {
    // Checked before any byte is read. The offset given is that of the first byte over the limit.
    if (bytes.size() > kMaxMessageSize)
        return CodecError{CodecError::Kind::TooLarge, kMaxMessageSize};
    try {
        Reader scan(bytes);
        for (std::size_t i = 0; i < count; ++i)
            scan.skipValue(0);
        // The offset is where the scan stopped: if the values end after 7 of 10 bytes, it is 7.
        if (scan.remaining() > 0)
            Reader::fail(CodecError::Kind::TrailingBytes, bytes.size() - scan.remaining());

        // Starts again from the first byte, now that the counts are known to fit.
        Reader reader(bytes);
        EncodableList values;
        for (std::size_t i = 0; i < count; ++i)
            values.push_back(reader.readValue(0));
        return values;
    } catch (const Malformed &malformed) {
        return malformed.error;
    }
}

} // namespace qn
