// Owner-only modes for what the program keeps under its data root, whatever
// the umask and whatever an earlier version left behind.
#include "core/files/private_files.h"
#include "core/files/write_file_atomically.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quorlan {
namespace {

namespace fs = std::filesystem;

unsigned modeOf(const fs::path &path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

void touch(const fs::path &file, mode_t mode) {
    std::ofstream(file) << "x";
    fs::permissions(file, static_cast<fs::perms>(mode));
}

// The usual umask for the test's life: files 0644 and folders 0755 unless
// the code asks for less.
class UsualUmask {
public:
    UsualUmask()
        : saved_(::umask(022)) {}
    ~UsualUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

TEST(PrivateFiles, FoldersAndFilesAreTheOwnersAlone) {
    struct Row {
        const char *label;
        std::function<void(const fs::path &root)> act;
        // Each path (relative to the root) and its expected mode after act.
        std::vector<std::pair<fs::path, unsigned>> modes;
    };
    const Row rows[] = {
        {"new folders, each one",
         [](const fs::path &root) { makePrivateFolder(root / "a" / "b" / "c"); },
         {{"a", 0700}, {"a/b", 0700}, {"a/b/c", 0700}}},
        {"a wider folder is narrowed, its parent left",
         [](const fs::path &root) {
             fs::create_directories(root / "up" / "data");
             fs::permissions(root / "up", static_cast<fs::perms>(0755));
             fs::permissions(root / "up" / "data", static_cast<fs::perms>(0775));
             makePrivateFolder(root / "up" / "data");
         },
         {{"up", 0755}, {"up/data", 0700}}},
        {"a new file",
         [](const fs::path &root) { makePrivateFile(root / "exam-1.db"); },
         {{"exam-1.db", 0600}}},
        {"a wider file is narrowed",
         [](const fs::path &root) {
             touch(root / "exam-1.db", 0644);
             makePrivateFile(root / "exam-1.db");
         },
         {{"exam-1.db", 0600}}},
        {"companions that are there",
         [](const fs::path &root) {
             touch(root / "exam-1.db-wal", 0664);
             restrictIfPresent(root / "exam-1.db-wal");
             restrictIfPresent(root / "exam-1.db-shm");
         },
         {{"exam-1.db-wal", 0600}}},
        {"an atomic write over a stale temporary file",
         [](const fs::path &root) {
             touch(root / "auth.bin.tmp", 0666);
             writeFileAtomically(root / "auth.bin", "token");
         },
         {{"auth.bin", 0600}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        const UsualUmask umask;
        QTemporaryDir dir;
        const fs::path root = dir.path().toStdString();
        row.act(root);
        for (const auto &[path, mode] : row.modes)
            EXPECT_EQ(modeOf(root / path), mode) << path << " " << std::oct << modeOf(root / path);
        EXPECT_FALSE(fs::exists(root / "exam-1.db-shm"));
    }
}

TEST(PrivateFiles, ALinkInAFilesPlaceIsRefusedAndItsTargetUntouched) {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    touch(root / "elsewhere", 0644);
    fs::create_symlink(root / "elsewhere", root / "exam-1.db");
    EXPECT_THROW(makePrivateFile(root / "exam-1.db"), fs::filesystem_error);
    EXPECT_THROW(restrictIfPresent(root / "exam-1.db"), fs::filesystem_error);
    EXPECT_EQ(modeOf(root / "elsewhere"), 0644u);
}

} // namespace
} // namespace quorlan
