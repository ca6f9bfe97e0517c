#pragma once

#include "ffi/owned_bytes.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace quorlan::native {

// Creates folder and every missing parent, each new one with mode 0700.
// Throws FfiError (system failure, "cannot create <folder>: <reason>").
void makeFolders(const std::filesystem::path &folder);

// Reads a key file, or nullopt when there is none. Only a regular file of at
// most kMaxKeyFileSize bytes is read: a link (even one that stays inside the
// folder), a folder, a FIFO, a socket or a device is refused at once, never
// waited on. Throws FfiError (system failure, "cannot read <path>: <reason>").
inline constexpr std::size_t kMaxKeyFileSize = 4096;
std::optional<OwnedBytes> readKeyFile(const std::filesystem::path &path);

// Publishes a key file so that the first complete file wins and no file that
// another process published is ever replaced: the bytes go to
// "<target>.<pid>.tmp" (mode 0600, flushed), which is then linked to target
// (or, where links are refused, renamed without replacing). A process that
// loses gets the winner's bytes. One publication runs at a time in a process.
// Throws FfiError (system failure).
struct KeyPublication {
    bool won = false;
    OwnedBytes winner; // the file found at target when another was first
};
using LinkFunction = int (*)(const char *from, const char *to);
KeyPublication publishFirstWins(const std::filesystem::path &target,
                                std::span<const std::uint8_t> bytes,
                                LinkFunction linkFile = nullptr);

} // namespace quorlan::native
