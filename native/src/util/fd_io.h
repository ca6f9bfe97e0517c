#pragma once

#include "ffi/owned_bytes.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quorlan::native {

// Whole reads and writes that go on through interrupted calls and short
// counts. Failures are answered as errno values, for each caller to report
// in its own way.

// Writes all of data; answers 0, or the errno that stopped it.
int writeAll(int fd, std::string_view data);

// What reading a whole file gave: its bytes, or the errno that stopped it.
// The bytes are wiped when they go: a key file is read this way.
struct FileRead {
    OwnedBytes bytes;
    int error = 0;

    std::string text() const;
};
// Reads to the end of the file, so files that report no size (under /proc)
// are read whole too.
FileRead readWholeFile(const std::filesystem::path &path);

} // namespace quorlan::native
