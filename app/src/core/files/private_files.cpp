/*
 * Brings files and folders to a fixed mode by opening the path first and then reading and changing
 * the mode through the descriptor, so the object checked is also the one changed, even if the path
 * is replaced in between. The three public functions differ in how they open, then all end in
 * setMode. A failed step throws through fail with the errno of that call.
 */
#include "core/files/private_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorlan {

namespace {

namespace fs = std::filesystem;

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

[[noreturn]] void fail(const char *what, const fs::path &path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// Gives the open file `fd` the mode when its permission bits differ.
void setMode(int fd, mode_t mode, const fs::path &path) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        fail("stat", path, errno);
    // The mask takes in setuid, setgid and sticky, so a folder at 02700 counts as different and is
    // reset to 0700.
    if ((status.st_mode & 07777) != mode && ::fchmod(fd, mode) != 0)
        fail("chmod", path, errno);
}

class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

void makePrivateFolder(const fs::path &folder) {
    fs::path partial;
    for (const fs::path &part : folder) {
        partial /= part;
        // A path such as "/a/b/" yields "/", "a", "b" and an empty last part; the root and the
        // empty part need no mkdir.
        if (part.empty() || partial == partial.root_path())
            continue;
        // EEXIST also covers a plain file of that name; opening with O_DIRECTORY below then fails.
        if (::mkdir(partial.c_str(), kFolderMode) != 0 && errno != EEXIST)
            fail("mkdir", partial, errno);
    }
    const Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.get() < 0)
        fail("open", folder, errno);
    setMode(opened.get(), kFolderMode, folder);
}

void makePrivateFile(const fs::path &file) {
    // O_NONBLOCK: a FIFO in the file's place is not waited on.
    const Descriptor opened(
        ::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kFileMode));
    if (opened.get() < 0)
        fail("open", file, errno);
    setMode(opened.get(), kFileMode, file);
}

void restrictIfPresent(const fs::path &file) {
    const Descriptor opened(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (opened.get() < 0) {
        if (errno == ENOENT)
            return;
        fail("open", file, errno);
    }
    setMode(opened.get(), kFileMode, file);
}

} // namespace quorlan
