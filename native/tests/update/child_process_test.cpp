#include "temp_env.h"
#include "update/child_process.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

namespace quorlan::native::test {
namespace {

// A program started with its standard input closed gets the lowest free
// numbers for new descriptors: the descriptor handed to a child as its fd 3
// may itself be 0, 1 or 2, which the child's own standard streams replace.
TEST(SpawnProcess, HandsOverADescriptorThatHasAStandardStreamNumber) {
    TempFolder folder;
    const std::filesystem::path received = folder.path() / "received";
    const int savedInput = dup(STDIN_FILENO);
    ASSERT_GE(savedInput, 0);
    ASSERT_EQ(close(STDIN_FILENO), 0);
    int ends[2];
    const int piped = pipe2(ends, O_CLOEXEC);
    pid_t child = -1;
    if (piped == 0 && ends[0] == STDIN_FILENO) {
        child = spawnProcess({"/bin/sh", "-c", "cat <&3 > \"$1\"", "sh", received.string()},
                             SpawnOptions{ends[0], false});
        EXPECT_EQ(write(ends[1], "alive", 5), 5);
        close(ends[1]);
    }
    dup2(savedInput, STDIN_FILENO); // also closes the pipe's read end here
    close(savedInput);
    ASSERT_EQ(piped, 0);
    ASSERT_EQ(ends[0], STDIN_FILENO);

    ASSERT_EQ(waitForExit(child), 0);
    std::ifstream file(received);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "alive");
}

// Descriptors this program opened without close-on-exec (a lock file, a
// socket) must not live on in a started program, whether or not it is
// handed one as its fd 3.
TEST(SpawnProcess, PassesOnNoOtherDescriptor) {
    const int opened = open("/dev/null", O_RDONLY); // no O_CLOEXEC, on purpose
    ASSERT_GE(opened, 0);
    const int stray = fcntl(opened, F_DUPFD, 4);       // never the child's fd 3
    const int highStray = fcntl(opened, F_DUPFD, 200); // above any number the child uses itself
    close(opened);
    ASSERT_GE(stray, 4);
    ASSERT_GE(highStray, 200);
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    const std::string check = "test -e /proc/self/fd/" + std::to_string(stray) +
                              " || test -e /proc/self/fd/" + std::to_string(highStray);

    for (const int passed : {-1, ends[0]}) {
        SCOPED_TRACE(passed);
        // Exit status 1: neither stray descriptor reached the child.
        EXPECT_EQ(waitForExit(spawnProcess({"/bin/sh", "-c", check}, SpawnOptions{passed, false})),
                  1);
    }
    // The handed-over descriptor itself still arrives as fd 3.
    EXPECT_EQ(waitForExit(spawnProcess({"/bin/sh", "-c", "test -e /proc/self/fd/3"},
                                       SpawnOptions{ends[0], false})),
              0);
    close(ends[0]);
    close(ends[1]);
    close(highStray);
    close(stray);
}

} // namespace
} // namespace quorlan::native::test
