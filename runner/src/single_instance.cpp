/*
 * Settles whether this process is the first instance with a non-blocking flock on a file in the
 * runtime folder. The constructor decides once, and the open descriptor carries the lock until the
 * destructor closes it.
 */
#include "single_instance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quorlan::runner {

std::optional<InstancePaths> InstancePaths::fromEnvironment() {
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/')
        return std::nullopt;
    const std::string folder(runtime);
    return InstancePaths{folder + "/Quorlan.Exam.lock", folder + "/Quorlan.Exam.sock"};
}

SingleInstance::SingleInstance(const std::optional<InstancePaths> &paths) {
    // Without paths the defaults stand: first instance, but no lock held.
    if (!paths)
        return;
    // No links are followed: the lock must be this folder's own file.
    fd_ = ::open(paths->lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        return;
    int result = 0;
    do {
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return;
    // Only a lock held elsewhere makes this a later instance. errno is read before close, which
    // may overwrite it.
    first_ = errno != EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace quorlan::runner
