// Publishing key files first-wins, and the key files' own failures.
#include "ffi/ffi_error.h"
#include "protect/data_key.h"
#include "protect/key_file.h"
#include "protect/user_protector.h"
#include "temp_env.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <latch>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace quorlan::native {
namespace {

using test::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// Tests the making of key files in real temporary folders, from publishFirstWins and makeFolders
// up to UserProtector and loadOrCreateDataKey. The link step is passed in as a function, so a test
// can refuse hard links or let a rival file appear at that very moment, which makes a race
// repeatable. Two of those functions read the globals gCompetitor and gWinnerFile, which must be
// set before the call. Failures are compared as status and text through failureOf, and entriesIn
// shows whether a temporary file stayed behind.
Bytes readFile(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

// Opening truncates, so an existing file is replaced as a whole. The stream closes on return, so
// the bytes are in the file before a caller goes on. The parent folder must exist.
void writeFile(const std::filesystem::path &path, const Bytes &bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

Bytes toBytes(const OwnedBytes &bytes) {
    return Bytes(bytes.data(), bytes.data() + bytes.size());
}

// Counts direct entries of any kind, names with a leading dot included; subfolders are not
// entered.
std::size_t entriesIn(const std::filesystem::path &folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// The status and text that step throws; kOk and "" when it throws nothing.
template <typename Step> std::pair<Status, std::string> failureOf(Step step) {
    try {
        step();
        return {Status::kOk, ""};
    } catch (const FfiError &error) {
        return {error.status(), error.what()};
    }
}

// A file system that has no hard links.
int refuseLinks(const char *, const char *) {
    // Follows the convention of link: -1 as the result, with the reason in errno.
    errno = EPERM;
    return -1;
}

// Links refused, and another process publishes in that very moment.
std::filesystem::path gCompetitor;
int refuseLinksWhileAnotherPublishes(const char *, const char *) {
    // The file is written before errno is set, because file calls may change errno themselves.
    writeFile(gCompetitor, Bytes{9, 9, 9});
    errno = EPERM;
    return -1;
}

TEST(PublishFirstWins, TheFirstCompleteFileWins) {
    struct Case {
        const char *label;
        bool existing;
        LinkFunction link;
        bool won;
    };
    // The last row starts with no file and still loses: the bytes 9, 9, 9 appear during the link
    // attempt. A fallback that trusted an earlier look at the folder would overwrite them.
    const Case cases[] = {
        {"nothing there", false, nullptr, true},
        {"another file there", true, nullptr, false},
        {"links refused, nothing there", false, &refuseLinks, true},
        {"links refused, another file there", true, &refuseLinks, false},
        {"links refused while another publishes", false, &refuseLinksWhileAnotherPublishes, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        const auto target = folder.path() / "key.bin";
        gCompetitor = target;
        if (c.existing)
            writeFile(target, Bytes{9, 9, 9});
        const Bytes mine{1, 2, 3, 4};

        const KeyPublication publication = publishFirstWins(target, mine, c.link);

        EXPECT_EQ(publication.won, c.won);
        EXPECT_EQ(readFile(target), c.won ? mine : Bytes({9, 9, 9}));
        if (!c.won) {
            EXPECT_EQ(toBytes(publication.winner), Bytes({9, 9, 9}));
        }
        // The one entry is the target itself, so the temporary file must be gone after a win and
        // after a loss.
        EXPECT_EQ(entriesIn(folder.path()), 1u);
        struct stat status {};
        ASSERT_EQ(stat(target.c_str(), &status), 0);
        // The mode is checked only after a win, since the rival file comes from writeFile and has
        // whatever mode the umask gives it.
        if (c.won) {
            EXPECT_EQ(status.st_mode & 0777, 0600u);
        }
    }
}

TEST(PublishFirstWins, ATemporaryFileThatCannotBeMadeIsASystemFailure) {
    TempFolder folder;
    const auto target = folder.path() / "missing" / "key.bin";
    // The temporary file lies beside the target and carries the process id, as in
    // key.bin.1234.tmp. publishFirstWins does not create the parent folder, so a missing one
    // surfaces here.
    EXPECT_EQ(failureOf([&] { publishFirstWins(target, Bytes{1}); }),
              std::pair(Status::kSystem, "cannot create " + target.string() + "." +
                                             std::to_string(getpid()) +
                                             ".tmp: No such file or directory"));
}

TEST(MakeFolders, CreatesEveryMissingParentPrivately) {
    TempFolder folder;
    makeFolders(folder.path() / "a" / "b" / "c");
    for (const auto &created : {folder.path() / "a", folder.path() / "a" / "b" / "c"}) {
        struct stat status {};
        ASSERT_EQ(stat(created.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);
    }
    // Folders that already exist are no failure, so a repeated call must pass without throwing.
    makeFolders(folder.path() / "a" / "b" / "c");

    // A regular file in the middle of the path cannot hold a folder. The message names the whole
    // path asked for, not the part that blocks it.
    writeFile(folder.path() / "file", Bytes{1});
    EXPECT_EQ(failureOf([&] { makeFolders(folder.path() / "file" / "below"); }),
              std::pair(Status::kSystem, "cannot create " +
                                             (folder.path() / "file" / "below").string() +
                                             ": Not a directory"));
}

TEST(UserProtector, EntropyAndUserBindTheBlob) {
    TempFolder folder;
    const UserProtector protector(folder.path() / "keys");
    const Bytes data{'s', 'e', 'c', 'r', 'e', 't'};
    const Bytes entropy{'e', '1'};
    const Bytes otherEntropy{'e', '2'};
    const OwnedBytes blob = protector.protect(data, entropy);
    // Protection adds a fixed 29 bytes, so these 6 bytes become 35.
    EXPECT_EQ(blob.size(), data.size() + 29);
    EXPECT_EQ(toBytes(protector.unprotect(blob.span(), entropy)), data);

    const auto unprotectFails = [&](const UserProtector &by, const Bytes &with) {
        return failureOf([&] { by.unprotect(blob.span(), with); });
    };
    const auto altered = std::pair(
        Status::kCrypto,
        std::string("unprotect failed: the data was protected by another user or altered"));
    EXPECT_EQ(unprotectFails(protector, otherEntropy), altered);
    EXPECT_EQ(unprotectFails(protector, {}), altered);
    const UserProtector otherUser(folder.path() / "other-keys");
    // This call makes the other user's key. Without it unprotect would stop at the missing key and
    // never reach the mismatch.
    otherUser.protect(data);
    EXPECT_EQ(unprotectFails(otherUser, entropy), altered);
    // A protector without a folder can be constructed; the failure comes only when a key is
    // needed.
    const UserProtector nobody(std::nullopt);
    EXPECT_EQ(unprotectFails(nobody, entropy),
              std::pair(Status::kCrypto, std::string("unprotect failed: no folder for the user "
                                                     "key: XDG_DATA_HOME and HOME are not set")));
}

TEST(UserProtector, AUserKeyOfTheWrongSizeIsRefused) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "keys");
    writeFile(folder.path() / "keys" / "user.key", Bytes(5, 1));
    EXPECT_EQ(failureOf([&] { UserProtector(folder.path() / "keys").protect(Bytes{1}); }),
              std::pair(Status::kCrypto,
                        std::string("protect failed: user.key holds 5 bytes, expected 32")));
}

// Threads of one process that make the user's key at the same moment share
// one temporary file name: none may rewrite the key another just published.
TEST(UserProtector, ThreadsMakingTheKeyAtOnceAllProtectUnderThePublishedKey) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // Each round needs a new folder, because the race exists only while there is no user.key.
        TempFolder folder;
        const UserProtector protector(folder.path() / "keys");
        std::vector<OwnedBytes> blobs(kThreads);
        std::vector<std::string> failures(kThreads);
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                const auto index = static_cast<std::size_t>(i);
                // The latch opens once all eight threads have arrived, so none gets a head start
                // while the others are still being created.
                start.arrive_and_wait();
                // An exception leaving a thread's function would end the whole process, so
                // failures are turned into text here. Each thread writes only its own slot of
                // vectors sized beforehand, so no lock is needed.
                failures[index] = failureOf([&] {
                                      blobs[index] =
                                          protector.protect(Bytes{static_cast<std::uint8_t>(i)});
                                  }).second;
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        for (int i = 0; i < kThreads; ++i) {
            SCOPED_TRACE(i);
            const auto index = static_cast<std::size_t>(i);
            ASSERT_EQ(failures[index], "");
            // unprotect uses the key that is on disk now. A blob made under a key that lost the
            // race would fail here, even though protect reported success.
            EXPECT_EQ(failureOf([&] { protector.unprotect(blobs[index].span()); }).second, "");
        }
        EXPECT_EQ(entriesIn(folder.path() / "keys"), 1u);
    }
}

// Another process publishes its key.bin just before this one links.
Bytes gWinnerFile;
// Puts the complete rival file at the link's destination, then answers as link does when the name
// is taken.
int lateLink(const char *, const char *to) {
    writeFile(to, gWinnerFile);
    errno = EEXIST;
    return -1;
}

TEST(DataKey, EveryProcessEndsWithTheFirstPublishedKey) {
    TempFolder folder;
    const UserProtector protector(folder.path() / "keys");
    const SecretKey winner = loadOrCreateDataKey(folder.path() / "winner", protector);
    EXPECT_EQ(loadOrCreateDataKey(folder.path() / "winner", protector).bytes, winner.bytes);

    // Both folders use the same protector, so the winner's file can also be opened when it turns
    // up in the loser's folder.
    gWinnerFile = readFile(folder.path() / "winner" / "key.bin");
    const SecretKey loser = loadOrCreateDataKey(folder.path() / "loser", protector, &lateLink);
    // The loser must drop the key it generated and read the published one; otherwise its sealed
    // data could not be opened by later processes.
    EXPECT_EQ(loser.bytes, winner.bytes);
    EXPECT_EQ(readFile(folder.path() / "loser" / "key.bin"), gWinnerFile);
    EXPECT_EQ(entriesIn(folder.path() / "loser"), 1u);
}

} // namespace
} // namespace quorlan::native
