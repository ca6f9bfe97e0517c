/*
 * Runs MediaDownloader on hand-answered fetches and in-memory stores, so that the test chooses the
 * order of replies, the failures and the moment the downloader ends. A download goes as far as it
 * can and parks on its open fetches; answering or failing one resumes it at once, up to its next
 * fetch or its result. That result is the set of keys still missing, empty when everything is
 * stored.
 */
#include "exam/engine/media/media_downloader.h"
#include "exam/engine/media/memory_media_store.h"
#include "fake_fetch.h"
#include "store_test_support.h"

#include <optional>

namespace quorlan {
namespace {

using test::await;
using test::FakeFetch;
using test::observe;
using test::ref;
using Keys = std::set<std::string>;

// The memory store, with has and put failing on demand.
class FlakyStore final : public MediaStore {
public:
    // Not a coroutine: the error leaves the call itself, before there is a task to await. put()
    // fails the same way.
    QCoro::Task<bool> has(std::string key) override {
        if (hasFails.contains(key))
            throw std::runtime_error("index unreadable");
        return inner.has(std::move(key));
    }
    QCoro::Task<> put(std::string key, QByteArray bytes) override {
        if (putFailures > 0) {
            --putFailures;
            throw std::runtime_error("disk full");
        }
        return inner.put(std::move(key), std::move(bytes));
    }
    QCoro::Task<std::optional<MediaBlob>> get(std::string key) override {
        return inner.get(std::move(key));
    }

    MemoryMediaStore inner;
    Keys hasFails;
    int putFailures = 0;
};

// A coroutine, so the error is kept in the task and surfaces when the refresh is awaited.
QCoro::Task<std::vector<MediaRef>> giveRefs(std::optional<std::vector<MediaRef>> refs) {
    if (!refs)
        throw std::runtime_error("media links refused");
    co_return *refs;
}

class MediaDownloaderTest : public testing::Test {
protected:
    auto start(std::vector<MediaRef> refs, Keys first = {}) {
        auto result = observe(downloader->download(std::move(refs), std::move(first),
                                                   [this](MediaProgress) { ++progress; }));
        qn::test::drainEvents();
        return result;
    }
    // Answers every call, old and new, until the fetches stop.
    void answerAll() {
        // The size is read anew each round because an answer may start further fetches. The bytes
        // name the path, so a stored image tells which link it came from.
        for (std::size_t i = answered; i < fetch.calls.size(); ++i)
            fetch.answer(i, QByteArray::fromStdString("bytes of " + fetch.paths()[i]));
        answered = fetch.calls.size();
    }

    FlakyStore store;
    FakeFetch fetch;
    // Declared after the store and the fetch, so it is destroyed before them; held by pointer so
    // that a test can end it early.
    std::unique_ptr<MediaDownloader> downloader =
        std::make_unique<MediaDownloader>(store, fetch.function());
    int progress = 0;
    std::size_t answered = 0;
};

TEST_F(MediaDownloaderTest, SixFetchesAtMostAndEveryKeyStored) {
    std::vector<MediaRef> refs;
    for (int i = 0; i < 14; ++i)
        refs.push_back(ref("k" + std::to_string(i) + ".png"));
    auto result = start(refs);
    EXPECT_EQ(fetch.calls.size(), 6u);
    // The opening report, made before any reply; each of the 14 stored images then adds one.
    EXPECT_EQ(progress, 1);

    // One reply at a time: each frees a worker for exactly one more fetch.
    for (std::size_t i = 0; i < fetch.calls.size(); ++i) {
        fetch.answer(i, QByteArray::fromStdString("image " + std::to_string(i)));
        // With 14 refs the count stays at 6 up to i = 7, falls to 5 at i = 8 and reaches 0 at i =
        // 13.
        EXPECT_EQ(fetch.inFlight, static_cast<int>(std::min<std::size_t>(6, 14 - i - 1)));
    }
    ASSERT_TRUE(result->isSettled());
    EXPECT_EQ(result->outcome().get(), Keys{});
    EXPECT_EQ(fetch.peak, 6);
    EXPECT_EQ(fetch.calls.size(), 14u);
    EXPECT_EQ(progress, 1 + 14);
    for (const auto &item : refs)
        EXPECT_TRUE(await(store.has(item.key))) << item.key;
}

TEST_F(MediaDownloaderTest, OneFetchPerKeyWithTheLaterLinkAndFirstKeysAhead) {
    // k1.png is listed twice and fetched once, by its later link. The place of k3.png at the front
    // is fixed; the other two are compared as a set, so their order is left open.
    auto result = start({ref("k1.png", "old"), ref("k2.png"), ref("k3.png"), ref("k1.png", "new")},
                        {"k3.png"});
    ASSERT_EQ(fetch.calls.size(), 3u);
    EXPECT_EQ(fetch.paths()[0], "/k3.png");
    const auto paths = fetch.paths();
    EXPECT_EQ((std::set<std::string>(paths.begin(), paths.end())),
              (std::set<std::string>{"/k3.png", "/new", "/k2.png"}));
    answerAll();
    EXPECT_EQ(result->outcome().get(), Keys{});
    EXPECT_EQ(await(store.get("k1.png"))->bytes, "bytes of /new");
}

TEST_F(MediaDownloaderTest, StoredKeysAreNotFetchedAgain) {
    await(store.put("a.png", "kept"));
    await(store.put("b.png", "kept"));
    auto result = start({ref("a.png"), ref("b.png")});
    ASSERT_TRUE(result->isSettled());
    EXPECT_EQ(result->outcome().get(), Keys{});
    EXPECT_TRUE(fetch.calls.empty());
    // The opening report alone: keys found in the store add no progress of their own.
    EXPECT_EQ(progress, 1);
    EXPECT_EQ(await(store.get("a.png"))->bytes, "kept");
}

TEST_F(MediaDownloaderTest, FailuresGetOneMoreTryWithFreshLinksWhereGiven) {
    struct Case {
        const char *name;
        bool hasRefresh;
        std::optional<std::vector<MediaRef>> fresh; // none: the refresh fails
        std::vector<std::string> secondPaths;
    };
    const Case cases[] = {
        {"no refresh", false, std::nullopt, {"/a.png", "/b.png"}},
        {"refresh fails", true, std::nullopt, {"/a.png", "/b.png"}},
        {"fresh link for a",
         true,
         std::vector{ref("a.png", "a-fresh"), ref("z.png")},
         {"/a-fresh", "/b.png"}},
    };
    // Calls 0 and 1 are the first round and both fail; one refresh serves the two, then calls 2
    // and 3 retry. A fresh link replaces the old one, b.png without one keeps its own, and z.png,
    // never asked for, is not fetched.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeFetch caseFetch;
        MemoryMediaStore caseStore;
        int refreshes = 0;
        MediaDownloader::Refresh refresh;
        if (c.hasRefresh)
            refresh = [&refreshes, fresh = c.fresh] {
                ++refreshes;
                return giveRefs(fresh);
            };
        MediaDownloader caseDownloader(caseStore, caseFetch.function(), refresh);
        auto result = observe(caseDownloader.download({ref("a.png"), ref("b.png")}));

        ASSERT_EQ(caseFetch.calls.size(), 2u);
        caseFetch.fail(0);
        caseFetch.fail(1);
        ASSERT_EQ(caseFetch.calls.size(), 4u);
        EXPECT_EQ(refreshes, c.hasRefresh ? 1 : 0);
        const auto paths = caseFetch.paths();
        EXPECT_EQ((std::vector<std::string>(paths.begin() + 2, paths.end())), c.secondPaths);
        caseFetch.answer(2, "a");
        caseFetch.fail(3);
        ASSERT_TRUE(result->isSettled());
        EXPECT_EQ(result->outcome().get(), Keys{"b.png"});
        // b.png failed twice and is reported missing; there is no third round.
        EXPECT_EQ(caseFetch.calls.size(), 4u);
        EXPECT_TRUE(await(caseStore.has("a.png")));
    }
}

TEST_F(MediaDownloaderTest, UnansweredHasFetchesAndFailedPutRetries) {
    await(store.put("x.png", "stale"));
    store.hasFails = {"x.png"};
    // Set after the stale image is stored, or that put would use up the failure. A key whose has()
    // throws counts as not stored, so x.png is fetched and replaced. Two fetches plus one retry
    // for the failed put make three.
    store.putFailures = 1;
    auto result = start({ref("x.png"), ref("y.png")});
    answerAll(); // the first put fails: one ref goes round again
    answerAll();
    ASSERT_TRUE(result->isSettled());
    EXPECT_EQ(result->outcome().get(), Keys{});
    EXPECT_EQ(fetch.calls.size(), 3u);
    EXPECT_EQ(await(store.get("x.png"))->bytes, "bytes of /x.png");
}

TEST_F(MediaDownloaderTest, AnEndedDownloaderStoresNothingMoreAndReportsWhatIsMissing) {
    await(store.put("done.png", "kept"));
    auto result = start({ref("done.png"), ref("a.png"), ref("b.png")});
    ASSERT_EQ(fetch.calls.size(), 2u);
    // Both fetches are still waiting. Their replies arrive after the end, yet the download must
    // settle, naming the two keys it did not store and leaving out done.png.
    downloader.reset();
    answerAll();
    ASSERT_TRUE(result->isSettled());
    EXPECT_EQ(result->outcome().get(), (Keys{"a.png", "b.png"}));
    EXPECT_FALSE(await(store.has("a.png")));
    EXPECT_EQ(progress, 1);
}

} // namespace
} // namespace quorlan
