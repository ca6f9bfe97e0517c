#include "util/fd_io.h"

#include "util/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlan::native {
namespace {

// A copy of the first size bytes in a buffer of that size; the old one is
// wiped when it goes.
OwnedBytes resized(const OwnedBytes &bytes, std::size_t filled, std::size_t size) {
    OwnedBytes result(size);
    if (filled > 0)
        std::memcpy(result.data(), bytes.data(), filled);
    return result;
}

} // namespace

int writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

std::string FileRead::text() const {
    return std::string(reinterpret_cast<const char *>(bytes.data()), bytes.size());
}

FileRead readWholeFile(const std::filesystem::path &path) {
    FileRead result;
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) {
        result.error = errno;
        return result;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        result.error = errno;
        return result;
    }
    // One byte more than the size, so that a regular file is read in one go
    // and its end seen without growing the buffer.
    OwnedBytes bytes(std::max<std::size_t>(static_cast<std::size_t>(status.st_size) + 1, 4096));
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes = resized(bytes, filled, bytes.size() * 2);
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result.error = errno;
            return result;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    result.bytes = resized(bytes, filled, filled);
    return result;
}

} // namespace quorlan::native
