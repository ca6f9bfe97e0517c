// What decoding costs: the memory a message may take and the size limit.
// This executable replaces the global allocation functions to measure the
// peak, so it holds nothing else.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>
#include <new>
#include <optional>
#include <qn/toolkit/standard_message_codec.h>
#include <string>
#include <vector>

namespace {

// Live bytes from operator new, and their peak since the last reset. The
// peak is only read while one thread decodes.
std::atomic<std::size_t> gLive = 0;
std::atomic<std::size_t> gPeak = 0;

void *allocate(std::size_t size) {
    void *block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    const std::size_t live = gLive += malloc_usable_size(block);
    if (live > gPeak)
        gPeak = live;
    return block;
}

void release(void *block) noexcept {
    if (block == nullptr)
        return;
    gLive -= malloc_usable_size(block);
    std::free(block);
}

} // namespace

void *operator new(std::size_t size) {
    return allocate(size);
}
void *operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void *block) noexcept {
    release(block);
}
void operator delete[](void *block) noexcept {
    release(block);
}
void operator delete(void *block, std::size_t) noexcept {
    release(block);
}
void operator delete[](void *block, std::size_t) noexcept {
    release(block);
}

namespace qn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = CodecError::Kind;

void putCount(Bytes &bytes, std::uint8_t type, std::uint32_t count) {
    bytes.push_back(type);
    bytes.push_back(255);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
}

// A list of `count` nulls: one byte a value, the most values a byte can make.
Bytes listOfNulls(std::uint32_t count) {
    Bytes bytes;
    putCount(bytes, 12, count);
    bytes.resize(bytes.size() + count, 0);
    return bytes;
}

// A map from int32 keys to nulls.
Bytes mapOfInts(std::uint32_t count) {
    Bytes bytes;
    putCount(bytes, 13, count);
    for (std::uint32_t key = 0; key < count; ++key) {
        bytes.push_back(3);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(key >> (8 * i)));
        bytes.push_back(0);
    }
    return bytes;
}

// Lists nested 60 deep, each claiming as many elements as bytes are left,
// around a run of nulls that fills only the innermost one.
Bytes forgedNestedCounts(std::uint32_t nulls) {
    constexpr int kLevels = 60;
    Bytes bytes;
    for (int level = 0; level < kLevels; ++level) {
        const auto left = static_cast<std::uint32_t>((kLevels - level - 1) * 6 + nulls);
        putCount(bytes, 12, left);
    }
    bytes.resize(bytes.size() + nulls, 0);
    return bytes;
}

Bytes bytesValue(std::size_t total) {
    Bytes bytes;
    putCount(bytes, 8, static_cast<std::uint32_t>(total - 6));
    bytes.resize(total, 0xAB);
    return bytes;
}

// Decoding never holds more than this many bytes per byte of the message.
constexpr std::size_t kMaxBytesPerByte = 64;

TEST(CodecBounds, MemoryFollowsTheMessageAndTheLimitHolds) {
    constexpr std::size_t kLimit = StandardMessageCodec::kMaxMessageSize;
    struct Row {
        const char *label;
        Bytes message;
        std::optional<CodecError> error; // nullopt: decodes
    };
    const Row rows[] = {
        {"list of nulls, counted past a power of two", listOfNulls(600'000), std::nullopt},
        {"map of int32 keys", mapOfInts(200'000), std::nullopt},
        {"forged nested counts", forgedNestedCounts(600'000),
         CodecError{Kind::Truncated, 360 + 600'000}},
        {"bytes filling the limit", bytesValue(kLimit), std::nullopt},
        {"one byte over the limit", bytesValue(kLimit + 1), CodecError{Kind::TooLarge, kLimit}},
        {"a list over the limit", listOfNulls(kLimit), CodecError{Kind::TooLarge, kLimit}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        gPeak = gLive.load();
        const std::size_t before = gLive;
        {
            const auto decoded = StandardMessageCodec::decode(row.message);
            if (row.error) {
                ASSERT_FALSE(decoded.ok());
                EXPECT_EQ(decoded.error(), *row.error) << decoded.error().describe();
            } else {
                ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
            }
        }
        const std::size_t used = gPeak - before;
        EXPECT_LE(used, kMaxBytesPerByte * row.message.size())
            << used / row.message.size() << " bytes per byte";
    }
}

TEST(CodecBounds, AForgedMessageCostsNothingBeforeItIsRefused) {
    const Bytes message = forgedNestedCounts(600'000);
    gPeak = gLive.load();
    const std::size_t before = gLive;
    EXPECT_FALSE(StandardMessageCodec::decode(message).ok());
    EXPECT_LE(gPeak - before, std::size_t{4096});
}

TEST(CodecBounds, TheRefusalSaysWhatTheLimitIs) {
    EXPECT_EQ((CodecError{Kind::TooLarge, 8388608}).describe(),
              "the message is over the size limit of 8388608 bytes");
}

} // namespace
} // namespace qn
