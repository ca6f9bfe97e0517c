#include "core/store/database_error.h"
#include "exam/engine/media/media_keys.h"
#include "exam/engine/media/memory_media_store.h"
#include "exam/engine/media/sealed_file_media_store.h"
#include "exam_store_fixture.h"
#include "unused_native_bridge.h"

#include <QFile>
#include <QThread>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace quorlan {
namespace {

using test::await;
namespace fs = std::filesystem;

QByteArray readRaw(const fs::path &path) {
    QFile file(QString::fromStdString(path.string()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
}

void writeRaw(const fs::path &path, const QByteArray &bytes) {
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(MediaKeysTest, ContentTypeFollowsTheLastExtensionInAnyCase) {
    const std::pair<const char *, const char *> cases[] = {
        {"q1/a.jpg", "image/jpeg"},   {"q1/a.JPG", "image/jpeg"},    {"a.jpeg", "image/jpeg"},
        {"a.gif", "image/gif"},       {"a.webp", "image/webp"},      {"a.Svg", "image/svg+xml"},
        {"a.bmp", "image/bmp"},       {"a.png", "image/png"},        {"a.tiff", "image/png"},
        {"noextension", "image/png"}, {"dir.jpg/file", "image/png"}, {"a.png.gif", "image/gif"},
        {"trailing.", "image/png"},
    };
    for (const auto &[key, type] : cases)
        EXPECT_EQ(mediaContentType(key), type) << key;
}

TEST(MediaKeysTest, FileNameIsTheHexDigestOfTheKey) {
    EXPECT_EQ(mediaFileName("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A key shaped like a path still names one plain file in the folder.
    const auto name = mediaFileName("../../etc/passwd");
    EXPECT_EQ(name.size(), 64u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(MemoryMediaStoreTest, PutReplacesGetTypesAndClearForgets) {
    MemoryMediaStore store;
    EXPECT_FALSE(await(store.has("a.jpg")));
    EXPECT_FALSE(await(store.get("a.jpg")));

    await(store.put("a.jpg", "first"));
    await(store.put("a.jpg", "second"));
    await(store.put("b", "other"));
    EXPECT_TRUE(await(store.has("a.jpg")));
    const auto blob = await(store.get("a.jpg"));
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->key, "a.jpg");
    EXPECT_EQ(blob->contentType, "image/jpeg");
    EXPECT_EQ(blob->bytes, "second");
    EXPECT_EQ(await(store.get("b"))->contentType, "image/png");

    store.clear();
    EXPECT_FALSE(await(store.has("a.jpg")));
    EXPECT_FALSE(await(store.get("b")));
}

class SealedFileMediaStoreTest : public test::ExamStoreTest {
protected:
    static constexpr std::int64_t kNow = 1'700'000'000'000;

    SealedFileMediaStore makeMedia() {
        return SealedFileMediaStore(*store, bridge, [] { return kNow; });
    }
    fs::path fileOf(const std::string &key) const { return store->mediaDir() / mediaFileName(key); }

    // Bytes with every value a byte can take, so no text conversion passes.
    static QByteArray image() {
        QByteArray bytes;
        for (int i = 0; i < 512; ++i)
            bytes.append(static_cast<char>(i % 256));
        return bytes;
    }
};

TEST_F(SealedFileMediaStoreTest, KeepsOnlySealedBytesOnDiskAndReadsThemBackAfterReopen) {
    const std::string key = "q7/figure.SVG";
    {
        auto media = makeMedia();
        await(media.put(key, image()));
    }

    const auto onDisk = readRaw(fileOf(key));
    EXPECT_NE(onDisk, image());
    EXPECT_FALSE(onDisk.contains(image().mid(32, 64)));
    EXPECT_EQ(bridge.unseal(onDisk), image());
    EXPECT_FALSE(fs::exists(fs::path(fileOf(key)).concat(".tmp")));
    const auto rows = raw("SELECT key, path, bytes, content_type, last_used FROM media");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("path"), fileOf(key).string());
    EXPECT_EQ(rows[0].integer("bytes"), image().size());
    EXPECT_EQ(rows[0].text("content_type"), "image/svg+xml");

    reopen();
    auto media = makeMedia();
    EXPECT_TRUE(await(media.has(key)));
    const auto blob = await(media.get(key));
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->key, key);
    EXPECT_EQ(blob->contentType, "image/svg+xml");
    EXPECT_EQ(blob->bytes, image());
}

TEST_F(SealedFileMediaStoreTest, TheStoreAndItsMediaAreTheOwnersAlone) {
    const mode_t savedUmask = ::umask(022);
    fs::permissions(store->mediaDir(), static_cast<fs::perms>(0755));
    reopen(); // as after an earlier version that left the folder open
    auto media = makeMedia();
    await(media.put("q1/chart.png", image()));

    const auto modeOf = [](const fs::path &path) { return fs::status(path).permissions(); };
    constexpr fs::perms kFile = fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_EQ(modeOf(folder.path()), fs::perms::owner_all);
    EXPECT_EQ(modeOf(store->mediaDir()), fs::perms::owner_all);
    EXPECT_EQ(modeOf(fileOf("q1/chart.png")), kFile);
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const fs::path file = fs::path(dbFile()).concat(suffix);
        if (fs::exists(file)) {
            EXPECT_EQ(modeOf(file), kFile) << file;
        }
    }
    ::umask(savedUmask);
}

TEST_F(SealedFileMediaStoreTest, PutReplacesTheFileAndTheRow) {
    auto media = makeMedia();
    await(media.put("a.gif", "old bytes, longer than the new"));
    await(media.put("a.gif", "new"));
    EXPECT_EQ(await(media.get("a.gif"))->bytes, "new");
    EXPECT_EQ(count("media"), 1);
    EXPECT_EQ(raw("SELECT bytes FROM media").front().integer("bytes"), 3);
}

TEST_F(SealedFileMediaStoreTest, ARowWithoutItsFileIsAbsent) {
    auto media = makeMedia();
    EXPECT_FALSE(await(media.has("never.png")));
    EXPECT_FALSE(await(media.get("never.png")));

    await(media.put("gone.png", image()));
    fs::remove(fileOf("gone.png"));
    EXPECT_FALSE(await(media.has("gone.png")));
    EXPECT_FALSE(await(media.get("gone.png")));
    EXPECT_EQ(count("media"), 1);
}

// The reader shows no image and reports why; it is not told the key is free.
TEST_F(SealedFileMediaStoreTest, ACorruptFileFailsTheRead) {
    auto media = makeMedia();
    await(media.put("k.png", image()));
    writeRaw(fileOf("k.png"), "not sealed by us");
    EXPECT_THROW(await(media.get("k.png")), std::runtime_error);
}

TEST_F(SealedFileMediaStoreTest, AFailedWriteLeavesNoRowBehind) {
    auto media = makeMedia();
    EXPECT_FALSE(await(media.has("k.png"))); // the database is open and empty
    // A plain file where the media folder should be: no image can go there.
    fs::remove_all(store->mediaDir());
    writeRaw(store->mediaDir(), "in the way");
    EXPECT_THROW(await(media.put("k.png", image())), fs::filesystem_error);
    EXPECT_EQ(count("media"), 0);
    EXPECT_FALSE(await(media.has("k.png")));
}

TEST_F(SealedFileMediaStoreTest, AMissingMediaFolderIsMadeAgain) {
    auto media = makeMedia();
    EXPECT_FALSE(await(media.has("k.png")));
    fs::remove_all(store->mediaDir());
    await(media.put("k.png", image()));
    EXPECT_EQ(await(media.get("k.png"))->bytes, image());
}

// Seals like the fixture's bridge and notes the thread of every call.
class ThreadNotingBridge final : public test::UnusedNativeBridge {
public:
    explicit ThreadNotingBridge(NativeBridge &sealer)
        : sealer_(sealer) {}

    QByteArray seal(const QByteArray &plain) override {
        threads.push_back(QThread::currentThread());
        return sealer_.seal(plain);
    }
    QByteArray unseal(const QByteArray &sealed) override {
        threads.push_back(QThread::currentThread());
        return sealer_.unseal(sealed);
    }

    std::vector<QThread *> threads;

private:
    NativeBridge &sealer_;
};

// Sealing, the file's fsync, reading and unsealing all wait on the disk or
// the key: none of it may hold up the UI thread.
TEST_F(SealedFileMediaStoreTest, ImagesAreSealedWrittenReadAndUnsealedOffTheUiThread) {
    ThreadNotingBridge noting(bridge);
    SealedFileMediaStore media(*store, noting, [] { return kNow; });
    await(media.put("k.png", image()));
    EXPECT_EQ(await(media.get("k.png"))->bytes, image());
    ASSERT_EQ(noting.threads.size(), 2u);
    for (QThread *thread : noting.threads)
        EXPECT_NE(thread, QThread::currentThread());
}

// Destroyed with a put on its worker: the caller returns quietly (or hears
// that the job never ran) and records no row through the destroyed store.
TEST_F(SealedFileMediaStoreTest, AStoreDestroyedDuringAPutTouchesNothingOfIt) {
    auto media = std::make_unique<SealedFileMediaStore>(*store, bridge, [] { return kNow; });
    EXPECT_FALSE(await(media->has("k.png"))); // the database is open and empty
    auto done = test::observe(media->put("k.png", image()));
    media.reset();
    ASSERT_TRUE(qn::test::drainUntil([&] { return done->isSettled(); }));
    try {
        done->outcome().get();
    } catch (const WorkerStoppedError &) {
        // Still queued when the store went: dropped.
    }
    EXPECT_EQ(count("media"), 0);
}

// A review's images may still be arriving when the user's runtime closes:
// the media store then fails its calls instead of reaching the gone store.
TEST_F(SealedFileMediaStoreTest, AnExamStoreGoneFirstFailsTheCallsInsteadOfReachingIt) {
    SealedFileMediaStore media(*store, bridge, [] { return kNow; });
    auto writing = test::observe(media.put("k.png", image()));
    await(store->close());
    store.reset();
    ASSERT_TRUE(qn::test::drainUntil([&] { return writing->isSettled(); }));
    try {
        writing->outcome().get();
    } catch (const std::exception &) {
        // Finished while the store closed, or failed after it went: either
        // way it never reached the destroyed store.
    }

    EXPECT_THROW(await(media.has("k.png")), DatabaseError);
    EXPECT_THROW(await(media.get("k.png")), DatabaseError);
    EXPECT_THROW(await(media.put("k.png", image())), DatabaseError);
}

} // namespace
} // namespace quorlan
