#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace quorlan::native::test {

// Another program on the test desktop: the x_intruder helper in a process
// of its own (so that the X server records another process as its
// windows' creator), making one attempt on the lockdown. It keeps its
// windows until the object goes.
class Intruder {
public:
    // Starts x_intruder with arguments and waits (at most a few seconds) for
    // the one line that says what it did; empty when none came.
    explicit Intruder(const std::vector<std::string> &arguments);
    ~Intruder();
    Intruder(const Intruder &) = delete;
    Intruder &operator=(const Intruder &) = delete;

    const std::string &answer() const { return answer_; }
    // The window of an answer "window ID"; 0 for other answers.
    unsigned long window() const;

private:
    pid_t pid_ = -1;
    int input_ = -1;
    std::string answer_;
};

} // namespace quorlan::native::test
