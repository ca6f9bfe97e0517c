#include "xvfb_server.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace quorlan::native::test {

std::optional<std::string> findProgram(const std::string &name) {
    const char *path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return std::nullopt;
}

XvfbServer::XvfbServer(const std::string &screenSize) {
    const std::optional<std::string> program = findProgram("Xvfb");
    int pipeFds[2];
    if (!program || pipe(pipeFds) != 0)
        return;
    const std::string writeFd = std::to_string(pipeFds[1]);
    std::vector<std::string> arguments{*program,   "-displayfd", writeFd, "-nolisten",       "tcp",
                                       "-noreset", "-screen",    "0",     screenSize + "x24"};
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);

    // The server writes its number and then a newline in two writes, once it
    // accepts clients. The pipe stays open until the newline is read: closed
    // earlier, the second write fails and takes the server down.
    std::string number;
    pollfd ready{pipeFds[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && poll(&ready, 1, 30000) == 1 && read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeFds[0]);
    if (c == '\n' && !number.empty())
        display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

} // namespace quorlan::native::test
