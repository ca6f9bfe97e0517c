#pragma once

#include <optional>
#include <string>

namespace quorlan::runner {

// Where the running instance is found: a lock file that one process at a
// time holds, and the socket on which that process takes hand-overs. Both
// live in the user's private runtime folder.
struct InstancePaths {
    std::string lockFile;
    std::string socketFile;

    // From $XDG_RUNTIME_DIR; none when it is unset or not an absolute path.
    static std::optional<InstancePaths> fromEnvironment();
};

// Decides whether this process is the single running instance by taking an
// exclusive lock on the lock file, held until the object goes. A lock that
// cannot be opened at all counts as first instance, so a broken runtime
// folder never stops the program from starting.
class SingleInstance {
public:
    explicit SingleInstance(const std::optional<InstancePaths> &paths);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    bool isFirst() const { return first_; }
    // True when this process holds the lock (and may therefore replace a
    // socket that a crashed instance left behind).
    bool holdsLock() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    bool first_ = true;
};

} // namespace quorlan::runner
