/*
 * Runs the helper program with a pipe to its standard input and one from its standard output. The
 * constructor reads the one-line answer and keeps only the input pipe open; the destructor closes
 * that, sends SIGTERM and reaps the child. When a pipe or the start fails, the answer stays empty.
 */
#include "intruder.h"

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace quorlan::native::test {
namespace {

constexpr int kAnswerWaitMs = 10000;

} // namespace

Intruder::Intruder(const std::vector<std::string> &arguments) {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0)
        return;
    if (pipe(fromChild) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    std::vector<std::string> all{QN_X_INTRUDER_PATH};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    // argv points into the strings of all, so all must not change from here until the spawn.
    for (std::string &argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    // While this process held a write end, a child that exited without answering would not show as
    // end of file.
    close(fromChild[1]);
    input_ = toChild[1];

    pollfd ready{fromChild[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && poll(&ready, 1, kAnswerWaitMs) == 1 && read(fromChild[0], &c, 1) == 1 &&
           c != '\n')
        answer_ += c;
    close(fromChild[0]);
}

Intruder::~Intruder() {
    if (input_ >= 0)
        close(input_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

unsigned long Intruder::window() const {
    const std::string prefix = "window ";
    // "window 42" gives 42 and "done" gives 0; stoul throws if no number follows the prefix.
    if (answer_.rfind(prefix, 0) != 0)
        return 0;
    return std::stoul(answer_.substr(prefix.size()));
}

} // namespace quorlan::native::test
