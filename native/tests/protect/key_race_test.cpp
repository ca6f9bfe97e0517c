// Several processes of one user make the data key at the same moment: one
// key.bin wins, every process seals under it, nothing sealed is lost.
#include "native_library.h"
#include "protect/data_key.h"
#include "protect/sealer.h"
#include "temp_env.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quorlan::native::test {
namespace {

constexpr int kProcesses = 12;
constexpr int kRounds = 4;

std::filesystem::path blobPath(const std::filesystem::path &folder, int index) {
    return folder / ("blob." + std::to_string(index));
}

std::string messageOf(int index) {
    return "answer of process " + std::to_string(index);
}

// In the child: wait for the start, seal, store the blob. Never returns.
[[noreturn]] void sealInChild(int startPipe, const std::filesystem::path &blobs, int index) {
    int code = 1;
    {
        NativeLibrary library;
        char start = 0;
        if (read(startPipe, &start, 1) == 0) {
            const std::string message = messageOf(index);
            const auto sealed = library.call(
                library->seal, std::vector<std::uint8_t>(message.begin(), message.end()));
            std::ofstream file(blobPath(blobs, index), std::ios::binary);
            file.write(reinterpret_cast<const char *>(sealed.bytes.data()),
                       static_cast<std::streamsize>(sealed.bytes.size()));
            code = sealed.status == QN_OK && file ? 0 : 2;
        }
    }
    _exit(code);
}

TEST(KeyRace, ProcessesCreatingTheKeyAtOnceShareIt) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        TestUser user;
        TempFolder blobs;
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kProcesses; ++i) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(start[1]);
                sealInChild(start[0], blobs.path(), i);
            }
            children.push_back(child);
        }
        close(start[0]);
        // Closing the pipe releases every child at once.
        close(start[1]);
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }

        // The parent reads key.bin with its own code, as a process that
        // never raced.
        const SecretKey key =
            loadOrCreateDataKey(user.dataDir(), UserProtector(user.userKey().parent_path()));
        for (int i = 0; i < kProcesses; ++i) {
            SCOPED_TRACE(i);
            std::ifstream file(blobPath(blobs.path(), i), std::ios::binary);
            const std::vector<std::uint8_t> blob(std::istreambuf_iterator<char>(file), {});
            const OwnedBytes opened = Sealer::open(key, blob);
            EXPECT_EQ(std::string(opened.data(), opened.data() + opened.size()), messageOf(i));
        }
        // Only the two key files remain: no temporary file is left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user.dataDir()), {}), 1);
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(user.userKey().parent_path()), {}),
            1);
    }
}

} // namespace
} // namespace quorlan::native::test
