#pragma once

#include "ffi/ffi_error.h"
#include "ffi/last_error.h"
#include "ffi/owned_bytes.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

// The frame every framed export runs in. An export first clears its out
// slots (clearSlots), then runs its checks, body and output writes inside
// guard(), which owns the thread's last error and keeps every exception on
// this side of the C boundary.
namespace quorlan::native::frame {

inline void clearSlot(char **slot) {
    if (slot != nullptr)
        *slot = nullptr;
}
inline void clearSlot(std::uint8_t **slot) {
    if (slot != nullptr)
        *slot = nullptr;
}
inline void clearSlot(std::size_t *slot) {
    if (slot != nullptr)
        *slot = 0;
}
template <typename... Slots> void clearSlots(Slots... slots) {
    (clearSlot(slots), ...);
}

// The longest byte input an export takes. Every output size is computed from
// it in size_t, so a length near SIZE_MAX never wraps a sum.
inline constexpr std::size_t kMaxInputSize = 0xFFFFFFFF;

// Argument checks, in the order the export lists them. Each throws FfiError
// (bad argument) naming the argument.
void requireSlot(const void *slot, const char *name);
std::string_view requireText(const char *text, const char *name);
// Also refuses a length over kMaxInputSize, before the input is read.
std::span<const std::uint8_t> requireInput(const std::uint8_t *input, std::size_t len);
void requireLockFlags(std::uint32_t flags);

// Output writes, on success only. Texts are copied into separate
// allocations; all of a call's texts are handed out or none.
void writeTexts(std::initializer_list<std::pair<char **, std::string_view>> outputs);
inline void writeText(char **slot, std::string_view text) {
    writeTexts({{slot, text}});
}
void writeBytes(std::uint8_t **slot, std::size_t *lenSlot, OwnedBytes bytes);

// A copy of the thread's last error for the caller (NUL bytes as spaces),
// or NULL when there is none or no memory for it.
char *copyLastError() noexcept;

std::int32_t fail(const char *name, const FfiError &error) noexcept;
std::int32_t panic(const char *name, const char *what) noexcept;

// Runs body (which returns nothing) and answers 0, or the failure's status.
template <typename Body> std::int32_t guard(const char *name, Body &&body) noexcept {
    LastError::clear();
    try {
        body();
        return 0;
    } catch (const FfiError &error) {
        return fail(name, error);
    } catch (const std::exception &fault) {
        return panic(name, fault.what());
    } catch (...) {
        return panic(name, nullptr);
    }
}

// For the exports that answer 1 or 0: a failure or fault answers 0 and
// leaves its text as the last error.
template <typename Body> std::int32_t guardTruth(const char *name, Body &&body) noexcept {
    bool answer = false;
    const std::int32_t status = guard(name, [&] { answer = body(); });
    return status == 0 && answer ? 1 : 0;
}

} // namespace quorlan::native::frame
