/*
 * Turns C arguments into checked C++ views, and C++ results into memory the C caller owns. A body
 * run by guard() calls the require functions first, so a refused argument throws FfiError while
 * the outputs are still cleared, and passes its results to writeTexts or writeBytes afterwards.
 * When something throws, guard() calls fail or panic, which store the text through LastError for
 * copyLastError to fetch.
 */
#include "ffi/frame.h"

#include "util/utf8.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace quorlan::native::frame {
namespace {

// Stands in for an empty byte output: never read, never freed.
std::uint8_t gEmptyOutput = 0;

// Uses malloc because qn_free releases texts with std::free. The extra byte is for the terminator,
// which a string_view need not have.
char *copyText(std::string_view text) {
    auto *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy == nullptr)
        throw std::bad_alloc();
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

} // namespace

void requireSlot(const void *slot, const char *name) {
    if (slot == nullptr)
        throw FfiError(Status::kBadArgument, std::string(name) + " is NULL");
}

std::string_view requireText(const char *text, const char *name) {
    if (text == nullptr)
        throw FfiError(Status::kBadArgument, std::string(name) + " is NULL");
    // The view borrows the caller's memory and is good only while that stays alive.
    const std::string_view view(text);
    if (!isValidUtf8(view))
        throw FfiError(Status::kBadArgument, std::string(name) + " is not valid UTF-8");
    return view;
}

std::span<const std::uint8_t> requireInput(const std::uint8_t *input, std::size_t len) {
    if (input == nullptr && len != 0)
        throw FfiError(Status::kBadArgument, "input is NULL");
    if (len > kMaxInputSize)
        throw FfiError(Status::kBadArgument, "input is larger than 4 GiB");
    if (len == 0)
        return {};
    return {input, len};
}

void requireLockFlags(std::uint32_t flags) {
    // 0 and 1 pass; 2 is refused as "unknown lock flags 0x2".
    if (flags > 1) {
        char text[32];
        std::snprintf(text, sizeof text, "unknown lock flags %#x", flags);
        throw FfiError(Status::kBadArgument, text);
    }
}

void writeTexts(std::initializer_list<std::pair<char **, std::string_view>> outputs) {
    // Checked before anything is allocated: a C caller would see the text end at the NUL.
    for (const auto &[slot, text] : outputs) {
        if (text.find('\0') != std::string_view::npos)
            throw FfiError(Status::kInternal, "output contained a NUL byte");
    }
    std::vector<char *> copies;
    // With the room reserved, push_back cannot throw and leak a copy that is not yet in the list.
    copies.reserve(outputs.size());
    try {
        for (const auto &output : outputs)
            copies.push_back(copyText(output.second));
    } catch (...) {
        for (char *copy : copies)
            std::free(copy);
        throw;
    }
    std::size_t index = 0;
    for (const auto &output : outputs)
        *output.first = copies[index++];
}

void writeBytes(std::uint8_t **slot, std::size_t *lenSlot, OwnedBytes bytes) {
    // Read before release(), which sets the size to 0. An empty result still gives a non-null
    // pointer, and qn_free_bytes skips it because its length is 0.
    const std::size_t size = bytes.size();
    *slot = size == 0 ? &gEmptyOutput : bytes.release();
    *lenSlot = size;
}

char *copyLastError() noexcept {
    try {
        const std::string *text = LastError::get();
        if (!text)
            return nullptr;
        auto *copy = static_cast<char *>(std::malloc(text->size() + 1));
        if (copy == nullptr)
            return nullptr;
        for (std::size_t i = 0; i < text->size(); ++i)
            copy[i] = (*text)[i] == '\0' ? ' ' : (*text)[i];
        copy[text->size()] = '\0';
        return copy;
    } catch (...) {
        return nullptr;
    }
}

std::int32_t fail(const char *name, const FfiError &error) noexcept {
    LastError::set(std::string(name) + ": " + error.what());
    return static_cast<std::int32_t>(error.status());
}

std::int32_t panic(const char *name, const char *what) noexcept {
    // guard() passes a null what for a thrown object that is not a std::exception.
    LastError::set(std::string(name) + ": panic: " + (what != nullptr ? what : "unknown panic"));
    return static_cast<std::int32_t>(Status::kInternal);
}

} // namespace quorlan::native::frame
