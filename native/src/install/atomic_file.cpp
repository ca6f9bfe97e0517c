/*
 * Reads, replaces and removes whole files through POSIX calls, reporting failures as
 * std::system_error. A write settles the real target and its permission bits first, then fills a
 * temporary file and renames it over the target; a failure in between removes the temporary file.
 */
#include "install/atomic_file.h"

#include "util/fd_io.h"
#include "util/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorlan::native {
namespace {

// Must directly follow the failed call, before anything else changes errno.
[[noreturn]] void throwErrno() {
    throw std::system_error(errno, std::generic_category());
}

} // namespace

std::optional<std::string> readFileText(const std::filesystem::path &path) {
    const FileRead read = readWholeFile(path);
    if (read.error == ENOENT)
        return std::nullopt;
    if (read.error != 0)
        throw std::system_error(read.error, std::generic_category());
    return read.text();
}

void writeFileAtomically(const std::filesystem::path &path, std::string_view content, mode_t mode) {
    std::filesystem::path target = path;
    std::error_code error;
    if (std::filesystem::is_symlink(target, error)) {
        // rename() would replace the link itself. A dangling link fails here and throws.
        target = std::filesystem::canonical(path, error);
        if (error)
            throw std::system_error(error);
    }
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;

    // Placed in the target's directory because rename() cannot cross file systems. mkostemp writes
    // the real name over the X's.
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX"));
    UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        throwErrno();
    try {
        if (const int error = writeAll(fd.get(), content); error != 0)
            throw std::system_error(error, std::generic_category());
        // mkostemp creates the file with mode 0600, so the bits are set explicitly. The data is
        // synced before the rename makes it visible under the final name.
        if (::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0)
            throwErrno();
        // Released first so that UniqueFd does not close the same number again.
        if (::close(fd.release()) != 0)
            throwErrno();
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            throwErrno();
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

void removeFileIfPresent(const std::filesystem::path &path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throwErrno();
}

} // namespace quorlan::native
