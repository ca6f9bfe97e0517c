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

// Makes the link from temporary to target durable; failures only cost
// durability, never the key.
void syncFolder(const std::filesystem::path &folder) {
    UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory)
        ::fsync(directory.get());
}

} // namespace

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
    FileRead winner = readWholeFile(target);
    if (winner.error != 0)
        throwSystem(describe(winner.error));
    publication.winner = std::move(winner.bytes);
    return publication;
}

} // namespace quorlan::native
