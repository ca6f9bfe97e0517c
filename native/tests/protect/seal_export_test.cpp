// Sealing and protection through the exports, as the exam engine and the
// token store use them.
#include "native_library.h"
#include "protect/data_key.h"
#include "protect/user_protector.h"
#include "temp_env.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace quorlan::native::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Drives seal, open, protect and unprotect through the exported functions and checks the status,
// the bytes and the last error text. A TestUser provides the folders, and a NativeLibrary loads
// its data key on first need and then keeps it. Environment and key files must therefore be in
// place before the call that loads the key, and a test that wants another process or another user
// creates a further NativeLibrary. Sealing depends on key.bin, which is itself protected under
// user.key.
Bytes bytesOf(const std::string &text) {
    return Bytes(text.begin(), text.end());
}

Bytes readFile(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

// Missing parents are created with default permissions, so tests that check folder modes leave the
// creation to the library.
void writeFile(const std::filesystem::path &path, const Bytes &bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The mask keeps the setuid, setgid and sticky bits too, so a comparison with 0700 also fails if
// one of them is set. If stat fails, the failure is recorded and the zeroed struct gives mode 0.
unsigned modeOf(const std::filesystem::path &path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

class SealExport : public testing::Test {
protected:
    // Members are built from top to bottom and destroyed in reverse, so the user's folders are
    // there for the library's whole life. Each test gets a new fixture and with it new keys.
    TestUser user;
    NativeLibrary library;
};

TEST_F(SealExport, RoundTripsAtEverySize) {
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{5} << 20}) {
        SCOPED_TRACE(size);
        Bytes plain(size);
        // The pattern runs 7, 38, 69 and so on, modulo 256. As 31 is odd, all 256 values occur
        // before it repeats, so a small shift or a dropped byte shows in the comparison.
        for (std::size_t i = 0; i < size; ++i)
            plain[i] = static_cast<std::uint8_t>(i * 31 + 7);
        const auto sealed = library.call(library->seal, plain);
        ASSERT_EQ(sealed.status, QN_OK);
        // The blob grows by a 12-byte nonce and a 16-byte tag. Empty input thus gives 28 bytes,
        // which must open again to empty output.
        EXPECT_EQ(sealed.bytes.size(), size + 28);
        const auto opened = library.call(library->open, sealed.bytes);
        ASSERT_EQ(opened.status, QN_OK);
        EXPECT_EQ(opened.bytes, plain);
    }
}

TEST_F(SealExport, SealingTwiceGivesDifferentBlobsThatBothOpen) {
    const Bytes plain = bytesOf("answer B");
    const auto first = library.call(library->seal, plain);
    const auto second = library.call(library->seal, plain);
    // The same text under the same key must still differ, which takes a new nonce for each seal.
    EXPECT_NE(first.bytes, second.bytes);
    EXPECT_EQ(library.call(library->open, first.bytes).bytes, plain);
    EXPECT_EQ(library.call(library->open, second.bytes).bytes, plain);
}

TEST_F(SealExport, AnyChangedByteFailsAuthentication) {
    const auto sealed = library.call(library->seal, bytesOf("choice C"));
    ASSERT_EQ(sealed.status, QN_OK);
    // Nonce (0..11), body (12..19) and tag (20..35).
    for (std::size_t i = 0; i < sealed.bytes.size(); ++i) {
        SCOPED_TRACE(i);
        // Starts from the intact blob each time, so exactly one byte differs; flipping its lowest
        // bit is certain to change it.
        Bytes altered = sealed.bytes;
        altered[i] ^= 0x01;
        EXPECT_EQ(library.call(library->open, altered).status, QN_E_CRYPTO);
        EXPECT_EQ(library.lastError(),
                  "qn_open: sealed data failed authentication (wrong key or altered)");
    }
    // The 8-byte text gives 36 bytes, so 35 remain. That is still above the minimum of 28, so the
    // length check does not catch it and authentication has to.
    Bytes cut = sealed.bytes;
    cut.pop_back();
    EXPECT_EQ(library.call(library->open, cut).status, QN_E_CRYPTO);
}

TEST_F(SealExport, ShortInputsAreRefusedWithTheirLength) {
    for (const std::size_t size : {0, 1, 27}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(library.call(library->open, Bytes(size)).status, QN_E_CRYPTO);
        EXPECT_EQ(library.lastError(), "qn_open: sealed data is " + std::to_string(size) +
                                           " bytes, shorter than nonce + tag (28)");
    }
    // 28 bytes is the smallest length accepted, a nonce and tag around an empty body. The zeros
    // pass the length check and then fail authentication, hence the other message.
    EXPECT_EQ(library.call(library->open, Bytes(28)).status, QN_E_CRYPTO);
    EXPECT_EQ(library.lastError(),
              "qn_open: sealed data failed authentication (wrong key or altered)");
}

TEST_F(SealExport, KeyFilesAreTheUsersAlone) {
    // The first seal creates both key files and their folders, which are checked below.
    ASSERT_EQ(library.call(library->seal, bytesOf("x")).status, QN_OK);
    EXPECT_EQ(modeOf(user.dataDir()), 0700u);
    EXPECT_EQ(modeOf(user.dataDir() / "key.bin"), 0600u);
    EXPECT_EQ(modeOf(user.userKey().parent_path()), 0700u);
    EXPECT_EQ(modeOf(user.userKey()), 0600u);
    // user.key is the bare 32-byte key without any wrapping.
    EXPECT_EQ(std::filesystem::file_size(user.userKey()), 32u);
    // Nothing but the key is left in the data folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user.dataDir()), {}), 1);
}

TEST_F(SealExport, AnotherProcessUsesTheSameKeyFile) {
    const auto sealed = library.call(library->seal, bytesOf("kept"));
    const Bytes keyFile = readFile(user.dataDir() / "key.bin");
    // This instance has no key in memory, so it has to read key.bin. Opening must leave that file
    // byte for byte as it was.
    NativeLibrary later;
    EXPECT_EQ(later.call(later->open, sealed.bytes).bytes, bytesOf("kept"));
    EXPECT_EQ(readFile(user.dataDir() / "key.bin"), keyFile);
}

TEST_F(SealExport, AnotherDataFolderIsAnotherKey) {
    const auto sealed = library.call(library->seal, bytesOf("mine"));
    ScopedEnvironment environment;
    // Set before the second library makes its first call, since the folder is looked up when the
    // key is loaded. The new folder has no key.bin, yet the failure is one of authentication: open
    // gets a fresh key there, and that key does not fit the blob.
    environment.set("QUORLAN_DATA_DIR", (user.dataDir() / "other").string());
    NativeLibrary other;
    EXPECT_EQ(other.call(other->open, sealed.bytes).status, QN_E_CRYPTO);
    EXPECT_EQ(other.lastError(),
              "qn_open: sealed data failed authentication (wrong key or altered)");
}

TEST_F(SealExport, TheLoadedKeyOutlivesAChangeOfFolder) {
    const auto sealed = library.call(library->seal, bytesOf("first folder"));
    ScopedEnvironment environment;
    environment.set("QUORLAN_DATA_DIR", (user.dataDir() / "later").string());
    EXPECT_EQ(library.call(library->open, sealed.bytes).bytes, bytesOf("first folder"));
    // With the key already in memory the new folder is not needed, so it must not even be created.
    EXPECT_FALSE(std::filesystem::exists(user.dataDir() / "later"));
}

TEST(SealFolders, EmptyDataDirMeansTheXdgDataHome) {
    TestUser user;
    ScopedEnvironment environment;
    // An empty value counts as unset here, and the search goes on to the data home.
    environment.set("QUORLAN_DATA_DIR", "");
    NativeLibrary library;
    ASSERT_EQ(library.call(library->seal, bytesOf("x")).status, QN_OK);
    EXPECT_TRUE(std::filesystem::exists(user.dataHome() / "Quorlan" / "key.bin"));

    environment.set("XDG_DATA_HOME", (user.dataDir() / "xdg").string());
    // A new instance is needed to see the changed variable, because the first one keeps the key it
    // has loaded.
    NativeLibrary withXdg;
    ASSERT_EQ(withXdg.call(withXdg->seal, bytesOf("x")).status, QN_OK);
    EXPECT_TRUE(std::filesystem::exists(user.dataDir() / "xdg" / "Quorlan" / "key.bin"));
    // The user key follows XDG_DATA_HOME as well, but in a folder of its own beside Quorlan.
    EXPECT_TRUE(std::filesystem::exists(user.dataDir() / "xdg" / "quorlan-protect" / "user.key"));
}

TEST(SealFolders, NoFolderFailsUntilOneIsFound) {
    TestUser user;
    ScopedEnvironment environment;
    environment.set("QUORLAN_DATA_DIR", std::nullopt);
    environment.set("HOME", std::nullopt);
    NativeLibrary library;
    EXPECT_EQ(library.call(library->seal, bytesOf("x")).status, QN_E_SYSTEM);
    EXPECT_EQ(library.lastError(),
              "qn_seal: no data folder: QUORLAN_DATA_DIR, XDG_DATA_HOME and HOME are not set");

    // The earlier failure is not remembered: the same library looks for a folder again and
    // succeeds once HOME is set.
    environment.set("HOME", (user.dataDir() / "home").string());
    EXPECT_EQ(library.call(library->seal, bytesOf("x")).status, QN_OK);
}

TEST(SealKeyFile, AShortKeyIsRefusedAndKept) {
    TestUser user;
    const UserProtector protector(user.userKey().parent_path());
    const Bytes shortKey(31, 0x5A);
    // The short key is wrapped properly, so unprotecting key.bin succeeds and only the length
    // check on the result can refuse it.
    const OwnedBytes blob = protectDataKey(shortKey, protector);
    const Bytes keyFile(blob.data(), blob.data() + blob.size());
    writeFile(user.dataDir() / "key.bin", keyFile);

    NativeLibrary library;
    EXPECT_EQ(library.call(library->seal, bytesOf("x")).status, QN_E_CRYPTO);
    EXPECT_EQ(library.lastError(), "qn_seal: key.bin holds a 31-byte key, expected 32");
    // Replacing the file with a new key would make everything sealed under the old one unreadable,
    // so it must stay as it was.
    EXPECT_EQ(readFile(user.dataDir() / "key.bin"), keyFile);
}

TEST(SealKeyFile, ADamagedKeyFileIsNeverReplaced) {
    TestUser user;
    const Bytes damaged(60, 0x00);
    writeFile(user.dataDir() / "key.bin", damaged);
    NativeLibrary library;
    // The second round shows that a failed load neither leaves a usable key in memory nor puts a
    // new file in place of the damaged one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(library.call(library->open, Bytes(40)).status, QN_E_CRYPTO);
        EXPECT_EQ(library.lastError(),
                  "qn_open: unprotect failed: the data is not protected data of this system");
    }
    EXPECT_EQ(readFile(user.dataDir() / "key.bin"), damaged);
}

// A key file that is no regular file fails at once with what it is: none is
// followed, waited on (a FIFO without a writer) or replaced.
TEST(SealKeyFile, AKeyFileThatIsNoRegularFileFailsAtOnce) {
    enum class Key { kData, kUser };
    struct Row {
        const char *label;
        Key key;
        // Creates the object at the key's path. The loop has already made the parent folder, and
        // the user is passed for rows that need a second place.
        std::function<void(const std::filesystem::path &key, const TestUser &)> make;
        std::string reason;
    };
    // The rows cover both key files, as each is read on its own path through the library. The size
    // row uses 4097 bytes, one more than the limit.
    const Row rows[] = {
        {"folder", Key::kData,
         [](const auto &key, const auto &) { std::filesystem::create_directories(key); },
         "it is a folder, not a regular file"},
        {"FIFO", Key::kData,
         [](const auto &key, const auto &) { ASSERT_EQ(mkfifo(key.c_str(), 0600), 0); },
         "it is a FIFO, not a regular file"},
        {"link leading out", Key::kData,
         [](const auto &key, const TestUser &user) {
             const auto outside = user.dataDir().parent_path() / "outside.bin";
             // The target is a readable regular file, so a reader that followed the link would not
             // report the link as the reason.
             writeFile(outside, Bytes(61, 0x01));
             std::filesystem::create_symlink(outside, key);
         },
         "it is a symbolic link, not a regular file"},
        {"dangling link", Key::kData,
         [](const auto &key, const auto &) {
             // A check that followed this link would find nothing and could take the key for
             // missing, then try to create one.
             std::filesystem::create_symlink("/nonexistent", key);
         },
         "it is a symbolic link, not a regular file"},
        {"socket", Key::kData,
         [](const auto &key, const auto &) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // snprintf keeps the path within sun_path and ends it with a zero byte.
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", key.c_str());
             ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
             // Closing the descriptor leaves the socket's name on disk, and that entry is what the
             // library finds.
             close(fd);
         },
         "it is a socket, not a regular file"},
        {"too large", Key::kData,
         [](const auto &key, const auto &) { writeFile(key, Bytes(4097, 0x01)); },
         "it is larger than 4096 bytes, too large for a key file"},
        {"user key FIFO", Key::kUser,
         [](const auto &key, const auto &) { ASSERT_EQ(mkfifo(key.c_str(), 0600), 0); },
         "it is a FIFO, not a regular file"},
        {"user key link", Key::kUser,
         [](const auto &key, const TestUser &user) {
             // 32 bytes is the right size for a user key, so the link is the only ground for
             // refusing it.
             writeFile(user.dataDir() / "elsewhere", Bytes(32, 0x01));
             std::filesystem::create_symlink(user.dataDir() / "elsewhere", key);
         },
         "it is a symbolic link, not a regular file"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        TestUser user;
        const std::filesystem::path key =
            row.key == Key::kData ? user.dataDir() / "key.bin" : user.userKey();
        std::filesystem::create_directories(key.parent_path());
        row.make(key, user);
        struct stat before {};
        // lstat looks at the link itself; stat would follow it and fail on the dangling one. It
        // also confirms that make really created something.
        ASSERT_EQ(lstat(key.c_str(), &before), 0);

        NativeLibrary library;
        // seal reads key.bin first, whereas protect needs only user.key, so each row calls the
        // function that meets its file.
        const auto sealed = row.key == Key::kData ? library.call(library->seal, bytesOf("x"))
                                                  : library.call(library->protect, bytesOf("x"));
        const std::string expected =
            row.key == Key::kData
                ? "qn_seal: cannot read " + key.string() + ": " + row.reason
                : "qn_protect: protect failed: cannot read " + key.string() + ": " + row.reason;
        // The same kind of obstacle gives a system error for the data key but a crypto error for
        // the user key, where it is reported as a failed protect.
        EXPECT_EQ(sealed.status, row.key == Key::kData ? QN_E_SYSTEM : QN_E_CRYPTO);
        EXPECT_EQ(library.lastError(), expected);
        struct stat after {};
        ASSERT_EQ(lstat(key.c_str(), &after), 0);
        // An unchanged inode number shows that the entry was left in place and not swapped for a
        // new file.
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

TEST(ProtectExport, RoundTripForTheSameUserOnly) {
    TestUser user;
    NativeLibrary library;
    const Bytes token = bytesOf("refresh-token-123");
    const auto protectedToken = library.call(library->protect, token);
    ASSERT_EQ(protectedToken.status, QN_OK);
    EXPECT_EQ(library.call(library->unprotect, protectedToken.bytes).bytes, token);

    // Another user: another home, another key.
    TestUser other;
    NativeLibrary otherLibrary;
    // Gives the other user a key of their own. Without one, unprotect would report a missing key
    // and not a mismatch.
    otherLibrary.call(otherLibrary->protect, token);
    EXPECT_EQ(otherLibrary.call(otherLibrary->unprotect, protectedToken.bytes).status, QN_E_CRYPTO);
    EXPECT_EQ(otherLibrary.lastError(),
              "qn_unprotect: unprotect failed: the data was protected by another user or altered");
}

TEST(ProtectExport, UnprotectWithoutAUserKeyMakesNone) {
    TestUser user;
    NativeLibrary library;
    Bytes blob(40, 0);
    // The leading 1 gets the blob past the format check, which turns away the zero-filled key file
    // in the damaged-file test. That check comes before the user key is looked up, so only now
    // does the missing key show.
    blob[0] = 1;
    EXPECT_EQ(library.call(library->unprotect, blob).status, QN_E_CRYPTO);
    EXPECT_EQ(library.lastError(),
              "qn_unprotect: unprotect failed: this user has no protection key yet");
    // A newly made key could not open an existing blob, so unprotect must leave the folder without
    // one.
    EXPECT_FALSE(std::filesystem::exists(user.userKey()));
}

} // namespace
} // namespace quorlan::native::test
