#include "core/files/write_file_atomically.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace quorlan {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char *what, const fs::path &path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// Closes the descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : fd_(fd) {}
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int get() const { return fd_; }
    // Closes now and reports the result: a delayed write error may show here.
    int close() { return ::close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

void writeAll(int fd, const QByteArray &bytes, const fs::path &path) {
    const char *data = bytes.constData();
    auto left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail("write", path, errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void writeFlushed(FileDescriptor &file, const QByteArray &bytes, const fs::path &path) {
    writeAll(file.get(), bytes, path);
    if (::fsync(file.get()) != 0)
        fail("fsync", path, errno);
    if (file.close() != 0)
        fail("close", path, errno);
}

// Writes and flushes the temporary file; a failure after it was opened
// removes it again, so no partial file stays behind.
void writeTemporary(const fs::path &temporary, const QByteArray &bytes) {
    FileDescriptor file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0)
        fail("open", temporary, errno);
    try {
        // A stale temporary file keeps its old mode through O_CREAT.
        if (::fchmod(file.get(), 0600) != 0)
            fail("chmod", temporary, errno);
        writeFlushed(file, bytes, temporary);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

// Makes the rename itself durable; a folder that cannot be synced changes
// nothing about the file's contents, so failures here are ignored.
void syncFolder(const fs::path &folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

} // namespace

void writeFileAtomically(const fs::path &file, const QByteArray &bytes) {
    const fs::path folder = file.parent_path();
    if (!folder.empty())
        fs::create_directories(folder);
    fs::path temporary = file;
    temporary += ".tmp";
    writeTemporary(temporary, bytes);
    std::error_code renamed;
    fs::rename(temporary, file, renamed);
    if (renamed) {
        ::unlink(temporary.c_str());
        fail("rename", file, renamed.value());
    }
    syncFolder(folder.empty() ? fs::path(".") : folder);
}

} // namespace quorlan
