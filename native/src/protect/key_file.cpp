#include "protect/key_file.h"

#include "ffi/ffi_error.h"
#include "util/fd_io.h"
#include "util/unique_fd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlan::native {
namespace {

[[noreturn]] void throwSystem(const std::string &message) {
    throw FfiError(Status::kSystem, message);
}

std::string describe(int error) {
    return std::strerror(error);
}

void writeTemporary(const std::filesystem::path &temporary, std::span<const std::uint8_t> bytes) {
    UniqueFd file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file)
        throwSystem("cannot create " + temporary.string() + ": " + describe(errno));
    try {
        const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
        if (const int error = writeAll(file.get(), text); error != 0)
            throwSystem(describe(error));
        if (::fsync(file.get()) != 0 || ::close(file.release()) != 0)
            throwSystem(describe(errno));
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

// What a file that is not a regular file is, for the refusal.
const char *kindOf(mode_t mode) {
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a regular file";
}

[[noreturn]] void refuseKind(const std::filesystem::path &path, mode_t mode) {
    throwSystem("cannot read " + path.string() + ": it is " + kindOf(mode) +
                ", not a regular file");
}

// Makes the link from temporary to target durable; failures only cost
// durability, never the key.
void syncFolder(const std::filesystem::path &folder) {
    UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory)
        ::fsync(directory.get());
}

} // namespace

std::optional<OwnedBytes> readKeyFile(const std::filesystem::path &path) {
    // O_NONBLOCK: opening a FIFO waits for a writer otherwise. O_NOFOLLOW: a
    // link is refused rather than followed wherever it leads.
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!file) {
        const int error = errno;
        if (error == ENOENT)
            return std::nullopt;
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            refuseKind(path, status.st_mode);
        throwSystem("cannot read " + path.string() + ": " + describe(error));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        throwSystem("cannot read " + path.string() + ": " + describe(errno));
    if (!S_ISREG(status.st_mode))
        refuseKind(path, status.st_mode);

    // One byte more than a key file may hold tells a longer file apart.
    OwnedBytes buffer(kMaxKeyFileSize + 1);
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t got = ::read(file.get(), buffer.data() + filled, buffer.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throwSystem("cannot read " + path.string() + ": " + describe(errno));
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > kMaxKeyFileSize)
        throwSystem("cannot read " + path.string() + ": it is larger than " +
                    std::to_string(kMaxKeyFileSize) + " bytes, too large for a key file");
    OwnedBytes bytes(filled);
    if (filled > 0)
        std::memcpy(bytes.data(), buffer.data(), filled);
    return bytes;
}

void makeFolders(const std::filesystem::path &folder) {
    std::filesystem::path partial;
    for (const auto &part : folder) {
        partial /= part;
        if (part.empty() || part == partial.root_path() || part == partial.root_directory())
            continue;
        if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) {
            struct stat status {};
            if (::stat(partial.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
                continue;
            errno = ENOTDIR;
        }
        throwSystem("cannot create " + folder.string() + ": " + describe(errno));
    }
}

KeyPublication publishFirstWins(const std::filesystem::path &target,
                                std::span<const std::uint8_t> bytes, LinkFunction linkFile) {
    if (linkFile == nullptr)
        linkFile = &::link;
    // The temporary name carries only the process id, so two threads must
    // not publish at once: the second would empty and rewrite the file that
    // the first has just linked as the key.
    static std::mutex publishing;
    std::lock_guard lock(publishing);
    std::filesystem::path temporary = target;
    temporary += "." + std::to_string(::getpid()) + ".tmp";
    writeTemporary(temporary, bytes);

    KeyPublication publication;
    if (linkFile(temporary.c_str(), target.c_str()) == 0) {
        publication.won = true;
    } else if (errno != EEXIST) {
        // Links refused (a file system without them): a rename that never
        // replaces gives the same first-wins outcome.
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) ==
            0) {
            publication.won = true;
        } else if (errno != EEXIST) {
            const int error = errno;
            ::unlink(temporary.c_str());
            throwSystem("cannot write " + target.string() + ": " + describe(error));
        }
    }
    ::unlink(temporary.c_str());

    if (publication.won) {
        syncFolder(target.parent_path());
        return publication;
    }
    std::optional<OwnedBytes> winner = readKeyFile(target);
    if (!winner)
        throwSystem("cannot read " + target.string() + ": " + describe(ENOENT));
    publication.winner = std::move(*winner);
    return publication;
}

} // namespace quorlan::native
