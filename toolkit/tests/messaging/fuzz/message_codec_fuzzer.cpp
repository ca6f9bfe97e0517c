// Arbitrary bytes as a channel message, a method call and a reply envelope.
// Beyond not crashing: whatever decodes encodes again to bytes that decode
// to the same value, and a decoded value never holds more values than the
// message has bytes.
#include <cstdlib>
#include <qn/toolkit/standard_message_codec.h>
#include <qn/toolkit/standard_method_codec.h>

namespace {

std::size_t countValues(const qn::EncodableValue &value) {
    std::size_t count = 1;
    if (const auto *list = value.getIf<qn::EncodableList>()) {
        for (const auto &item : *list)
            count += countValues(item);
    } else if (const auto *map = value.getIf<qn::EncodableMap>()) {
        for (const auto &[key, item] : *map)
            count += countValues(key) + countValues(item);
    }
    return count;
}

void require(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto decoded = qn::StandardMessageCodec::decode(bytes);
    if (decoded) {
        require(countValues(decoded.value()) <= size);
        const qn::ByteBuffer encoded = qn::StandardMessageCodec::encode(decoded.value());
        const auto again = qn::StandardMessageCodec::decode(encoded);
        require(again.ok() && again.value() == decoded.value());
    } else {
        require(!decoded.error().describe().empty());
    }
    (void)qn::StandardMethodCodec::decodeMethodCall(bytes);
    (void)qn::StandardMethodCodec::decodeEnvelope(bytes);
    return 0;
}
