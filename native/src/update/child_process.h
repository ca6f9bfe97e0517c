#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace quorlan::native {

// Starting other programs from a library inside a threaded program:
// posix_spawn, default signal handling and mask in the child, standard
// streams on /dev/null and no other descriptor but the one passed. Failures
// throw std::system_error.
struct SpawnOptions {
    int passFd = -1;         // when set, the child gets this descriptor as its fd 3
    bool newSession = false; // the child outlives this process's session
};

pid_t spawnProcess(const std::vector<std::string> &argv, const SpawnOptions &options = {});

// Waits for the child and answers its exit status, or -1 when it did not exit
// normally.
int waitForExit(pid_t pid);

} // namespace quorlan::native
