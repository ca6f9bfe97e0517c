/*
 * Checks where the app keeps its files and how it deletes them, on real folders inside a
 * TempFolder. Resolving the root and deleting are asynchronous, so the tests either wait with
 * await, which also throws the operation's error, or observe the result and drain the loop until
 * it settles. Deleting a user's database stops at the first failure, while deleting the shared
 * folders carries on past one; separate tests hold the two rules apart. ScopedEnv and Undeletable
 * change state outside the test's own objects and undo it in their destructors.
 */
#include "core/store/app_paths.h"
#include "store_test_support.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <optional>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quorlan {
namespace {

namespace fs = std::filesystem;
using test::await;
using test::observe;

// Sets an environment variable (or unsets it for none) and restores it.
class ScopedEnv {
public:
    // Keeps the name as a bare pointer, so it must outlive the object; the callers pass string
    // literals.
    ScopedEnv(const char *name, std::optional<std::string> value)
        : name_(name) {
        // The old value is copied before apply runs, because setenv may invalidate the pointer
        // that getenv returned.
        if (const char *old = std::getenv(name))
            old_ = old;
        apply(value);
    }
    ~ScopedEnv() { apply(old_); }

private:
    // An empty string sets the variable to empty and only nullopt unsets it; the root test needs
    // both cases.
    void apply(const std::optional<std::string> &value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }

    const char *name_;
    std::optional<std::string> old_;
};

// Makes missing parent folders first, as ofstream does not create them. The stream is a temporary,
// so the file is closed when the statement ends.
void touch(const fs::path &file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(AppPaths, RootFollowsXdgDataHomeOnlyWhenItIsAnAbsolutePath) {
    test::TempFolder home;
    const fs::path fallback = home / ".local/share/Quorlan";
    const fs::path xdg = home / "xdg";
    struct Case {
        std::optional<std::string> xdgDataHome;
        fs::path root;
    };
    const Case cases[] = {
        {std::nullopt, fallback},
        {"", fallback},
        {"relative/data", fallback},
        {xdg.string(), xdg / "Quorlan"},
    };
    // HOME points into the temporary folder, so the fallback cases create nothing in the real
    // home.
    ScopedEnv homeVar("HOME", home.path().string());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xdgDataHome.value_or("(unset)"));
        // Lives to the end of the loop body, past the wait below, so the variable stays set for as
        // long as the worker may read it.
        ScopedEnv xdgVar("XDG_DATA_HOME", c.xdgDataHome);
        // The folders are made on a worker: the answer comes on a later turn.
        auto resolved = observe(AppPaths::resolve());
        EXPECT_FALSE(resolved->isSettled());
        // ASSERT and not EXPECT, because the next line takes the outcome and needs it to be
        // settled.
        ASSERT_TRUE(qn::test::drainUntil([&] { return resolved->isSettled(); }));
        const AppPaths paths = resolved->outcome().take();
        EXPECT_EQ(paths.root(), c.root);
        EXPECT_TRUE(fs::is_directory(c.root));
        // The permissions are compared for equality with 0700, so a single bit for group or others
        // fails the test.
        EXPECT_EQ(fs::status(c.root).permissions(), fs::perms::owner_all) << "the user's alone";
    }
}

TEST(AppPaths, NamesEveryFileInTheRoot) {
    // Only names are compared here, so the folder does not have to exist.
    const AppPaths paths(fs::path("/data/Quorlan"));
    EXPECT_EQ(paths.authFile(), "/data/Quorlan/auth.bin");
    EXPECT_EQ(paths.logsDir(), "/data/Quorlan/logs");
    EXPECT_EQ(paths.webview2Dir(), "/data/Quorlan/webview2");
    EXPECT_EQ(paths.mediaDir(), "/data/Quorlan/media");
    EXPECT_EQ(paths.userDatabase(4411), "/data/Quorlan/store-4411.db");
    // The database file comes first, then the side files SQLite can leave beside it.
    EXPECT_EQ(paths.userDatabaseFiles(7),
              (std::vector<fs::path>{"/data/Quorlan/store-7.db", "/data/Quorlan/store-7.db-wal",
                                     "/data/Quorlan/store-7.db-shm",
                                     "/data/Quorlan/store-7.db-journal"}));
    // This gives the bare file name, without a folder.
    EXPECT_EQ(examDbFileName(4411), "exam-4411.db");
}

TEST(AppPaths, DeletesOneUsersDatabaseFilesAndNothingElse) {
    test::TempFolder root;
    const AppPaths paths(root.path());
    for (const char *name : {"store-7.db", "store-7.db-wal", "exam-7.db", "exam-7.db-shm",
                             "store-8.db", "exam-8.db", "auth.bin"})
        touch(root / name);

    // The two calls cover different files: the first the store-7 set, the second the exam-7 set.
    // Several files of both sets were never made, for example store-7.db-journal, and that must
    // not count as an error.
    await(paths.deleteUserDatabase(7));
    await(deleteExamDatabaseFiles(root.path(), 7));

    for (const char *gone : {"store-7.db", "store-7.db-wal", "exam-7.db", "exam-7.db-shm"})
        EXPECT_FALSE(fs::exists(root / gone)) << gone;
    for (const char *kept : {"store-8.db", "exam-8.db", "auth.bin"})
        EXPECT_TRUE(fs::exists(root / kept)) << kept;
}

TEST(AppPaths, AFileThatCannotBeDeletedEndsTheUserDeletionWithItsError) {
    test::TempFolder root;
    const AppPaths paths(root.path());
    touch(root / "store-7.db-wal");
    touch(root / "store-7.db-shm/inside"); // a folder with content: never removed as a file
    touch(root / "store-7.db-journal");
    // Traced in list order: store-7.db is missing and skipped, the -wal file is deleted, the -shm
    // folder is not empty and raises the error, and -journal is never reached.
    EXPECT_THROW(await(paths.deleteUserDatabase(7)), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(root / "store-7.db-wal"));
    EXPECT_TRUE(fs::exists(root / "store-7.db-journal"));
}

// A file inside a folder that the test makes undeletable: the immutable flag
// holds even for root; without the right to set it, a read-only parent
// folder does. Neither available: the test is skipped.
class Undeletable {
public:
    // The file must be made first, since neither an immutable flag nor a read-only folder could be
    // applied to it otherwise. Root is left out of the fallback because permission bits do not
    // stop it. Read and execute stay on, so the file can still be looked up.
    explicit Undeletable(const fs::path &folder)
        : folder_(folder)
        , file_(folder / "locked") {
        touch(file_);
        if (setImmutable(true)) {
            immutable_ = true;
        } else if (::geteuid() != 0) {
            fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
            readOnly_ = true;
        }
    }
    // Has to run before the TempFolder is removed, so the object must be declared after it.
    ~Undeletable() {
        if (immutable_)
            setImmutable(false);
        if (readOnly_)
            fs::permissions(folder_, fs::perms::owner_all);
    }
    bool holds() const { return immutable_ || readOnly_; }

private:
    bool setImmutable(bool on) {
        // Read-only is enough for both ioctl calls, and needed to clear the flag again: an
        // immutable file cannot be opened for writing.
        const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        // The current flags are read first so that only the immutable bit changes. False is
        // returned where the file system has no such flags or the process may not set them.
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    fs::path folder_;
    fs::path file_;
    // At most one of the two is true; it tells the destructor what to undo.
    bool immutable_ = false;
    bool readOnly_ = false;
};

TEST(AppPaths, SharedFolderDeletionGoesOnPastAFolderItCannotDelete) {
    test::TempFolder root;
    const AppPaths paths(root.path());
    touch(paths.mediaDir() / "a.bin");
    touch(paths.webview2Dir() / "Default/Cookies");
    touch(paths.logsDir() / "today.log");
    touch(root / "store-7.db");
    // The file sits in a subfolder, so the read-only variant locks only held and not the whole
    // media folder.
    const Undeletable locked(paths.mediaDir() / "held");
    if (!locked.holds())
        GTEST_SKIP() << "cannot make a file undeletable here";

    // Must end without an error although one file resists; an exception here would fail the test.
    await(paths.deleteSharedFolders());

    EXPECT_TRUE(fs::exists(paths.mediaDir() / "held/locked"));
    EXPECT_FALSE(fs::exists(paths.webview2Dir()));
    EXPECT_FALSE(fs::exists(paths.logsDir()));
    // User databases are not part of the shared folders and must survive.
    EXPECT_TRUE(fs::exists(root / "store-7.db"));
}

TEST(AppPaths, SharedFolderDeletionRemovesWhatExists) {
    test::TempFolder root;
    const AppPaths paths(root.path());
    touch(paths.mediaDir() / "sub/a.bin");
    touch(paths.logsDir() / "today.log"); // no web view folder at all
    // The web view folder was never made, and its absence must not be an error. The root itself
    // stays.
    await(paths.deleteSharedFolders());
    EXPECT_FALSE(fs::exists(paths.mediaDir()));
    EXPECT_FALSE(fs::exists(paths.logsDir()));
    EXPECT_TRUE(fs::exists(root.path()));
}

} // namespace
} // namespace quorlan
