/*
 * Starts programs through posix_spawn with a fixed set of descriptors and a fresh signal state,
 * and collects their exit status. spawnProcess prepares the file actions, attributes and
 * arguments, then starts the child in one call. Its caller may pass the pid to waitForExit or let
 * the child run on.
 */
#include "update/child_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace quorlan::native {
namespace {

// The posix_spawn family returns the error number instead of setting errno, so the result itself
// goes into the exception.
void check(int result) {
    if (result != 0)
        throw std::system_error(result, std::generic_category());
}

} // namespace

pid_t spawnProcess(const std::vector<std::string> &argv, const SpawnOptions &options) {
    // These wrappers destroy the spawn objects on every way out, including a later check that
    // throws.
    struct Actions {
        posix_spawn_file_actions_t value;
        Actions() { check(posix_spawn_file_actions_init(&value)); }
        ~Actions() { posix_spawn_file_actions_destroy(&value); }
    } spawnActions;
    struct Attributes {
        posix_spawnattr_t value;
        Attributes() { check(posix_spawnattr_init(&value)); }
        ~Attributes() { posix_spawnattr_destroy(&value); }
    } spawnAttributes;
    posix_spawn_file_actions_t &actions = spawnActions.value;
    posix_spawnattr_t &attributes = spawnAttributes.value;

    // The descriptor goes to fd 3 first: it may itself be numbered 0 to 2
    // (a program whose standard streams were closed), which /dev/null takes.
    if (options.passFd >= 0)
        check(posix_spawn_file_actions_adddup2(&actions, options.passFd, 3));
    for (const int stream : {0, 1, 2})
        check(posix_spawn_file_actions_addopen(&actions, stream, "/dev/null",
                                               stream == 0 ? O_RDONLY : O_WRONLY, 0));
    // Nothing else goes along: descriptors opened elsewhere in the program
    // without close-on-exec (lock files, sockets) must not outlive it.
    check(posix_spawn_file_actions_addclosefrom_np(&actions, options.passFd >= 0 ? 4 : 3));

    // Blocked and ignored signals are inherited across exec; without this reset the child could
    // start deaf to some of them.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    check(posix_spawnattr_setsigmask(&attributes, &none));
    check(posix_spawnattr_setsigdefault(&attributes, &all));
    // The mask and the default set take effect only when their flags are set.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.newSession)
        flags |= POSIX_SPAWN_SETSID;
    check(posix_spawnattr_setflags(&attributes, flags));

    std::vector<char *> arguments;
    // The pointers borrow from argv, which outlives the call. argv must hold at least the program
    // name.
    for (const std::string &argument : argv)
        arguments.push_back(const_cast<char *>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t pid = -1;
    // A name without a slash, such as "tar", is looked up in PATH.
    check(posix_spawnp(&pid, arguments[0], &actions, &attributes, arguments.data(), environ));
    return pid;
}

int waitForExit(pid_t pid) {
    int status = 0;
    // A signal handler in this process may interrupt the wait, which says nothing about the child,
    // so the wait starts again.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category());
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace quorlan::native
