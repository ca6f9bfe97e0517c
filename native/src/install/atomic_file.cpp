#include "install/atomic_file.h"

#include "install/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorlan::native {
namespace {

[[noreturn]] void throwErrno() {
    throw std::system_error(errno, std::generic_category());
}

void writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throwErrno();
        content.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

std::optional<std::string> readFileText(const std::filesystem::path &path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throwErrno();
    }
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throwErrno();
        if (got == 0)
            return content;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

void writeFileAtomically(const std::filesystem::path &path, std::string_view content, mode_t mode) {
    std::filesystem::path target = path;
    std::error_code error;
    if (std::filesystem::is_symlink(target, error)) {
        target = std::filesystem::canonical(path, error);
        if (error)
            throw std::system_error(error);
    }
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;

    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX"));
    UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        throwErrno();
    try {
        writeAll(fd.get(), content);
        if (::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0)
            throwErrno();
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
