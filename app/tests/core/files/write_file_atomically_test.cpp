#include "core/files/write_file_atomically.h"

#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

using quorlan::writeFileAtomically;
namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Caps the size of files this process may write, so a write stops part-way
// with EFBIG (the signal that would otherwise end the process is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = saved_;
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

class WriteFileAtomically : public ::testing::Test {
protected:
    fs::path root() const { return dir.path().toStdString(); }
    QTemporaryDir dir;
};

TEST_F(WriteFileAtomically, CreatesFoldersAndReplacesTheTarget) {
    const fs::path file = root() / "a" / "b" / "report.pdf";
    writeFileAtomically(file, "first");
    writeFileAtomically(file, "second, longer");
    EXPECT_EQ(contents(file), "second, longer");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    writeFileAtomically(file, QByteArray());
    EXPECT_EQ(contents(file), "");
}

TEST_F(WriteFileAtomically, AWriteThatStopsPartWayLeavesTheOldFileAndNoPartialOne) {
    const fs::path file = root() / "auth.bin";
    writeFileAtomically(file, "old");
    {
        FileSizeLimit limit(8);
        EXPECT_THROW(writeFileAtomically(file, QByteArray(64, 'x')), fs::filesystem_error);
    }
    EXPECT_EQ(contents(file), "old");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(WriteFileAtomically, AFailedRenameLeavesTheTargetAndNoTemporaryFile) {
    const fs::path target = root() / "occupied";
    fs::create_directories(target / "child");
    EXPECT_THROW(writeFileAtomically(target, "bytes"), fs::filesystem_error);
    EXPECT_TRUE(fs::is_directory(target / "child"));
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
}

} // namespace
