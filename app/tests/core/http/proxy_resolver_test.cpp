/*
 * Runs ProxyResolver on fake time with scripted lookups to pin its cache, its background prefetch
 * and its fallback to DIRECT. findProxy answers at once, from the cache or through the synchronous
 * lookup, while prefetch fills the same cache through the asynchronous one. A typical test starts
 * a prefetch, settles the lookup by hand or advances the clock, and then calls findProxy; an empty
 * syncUrls shows that the answer came from the cache. Entries go stale at 300 s and an
 * asynchronous lookup is given 20 s.
 */
#include "core/http/proxy_resolver.h"
#include "fake_time.h"
#include "observe.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace quorlan {
namespace {

using namespace std::chrono_literals;

// An asynchronous lookup whose answers the test gives by hand.
class ManualLookup {
public:
    // The returned function captures this, so the ManualLookup must outlive the calls made through
    // it. Each call adds one URL and one Completion, so urls[i] and pending[i] belong to the same
    // lookup.
    ProxyResolver::AsyncLookup lookup() {
        return [this](const std::string &url) -> QCoro::Task<std::string> {
            urls.push_back(url);
            auto answer = std::make_shared<Completion<std::string>>();
            pending.push_back(answer);
            // From here on the coroutine uses only the local answer, which lives in its own frame;
            // neither url nor the captures are read after the wait.
            co_await *answer;
            co_return answer->outcome().get();
        };
    }
    // The tests check results right after this call without running an event loop, so they rely on
    // settle() resuming the waiting coroutine before it returns. An index that no lookup has
    // reached makes at() throw.
    void answer(std::size_t index, std::string text) {
        Outcome<std::string> outcome;
        outcome.setValue(std::move(text));
        pending.at(index)->settle(std::move(outcome));
    }

    std::vector<std::string> urls;
    // Shared between this vector and the waiting coroutine, so a Completion stays at its address
    // when the vector grows and lives until both have let go of it.
    std::vector<std::shared_ptr<Completion<std::string>>> pending;
};

class ProxyResolverTest : public testing::Test {
protected:
    ProxyResolver::SyncLookup syncLookup() {
        // syncAnswer is read at each call, so a test can change the answer of a resolver it has
        // already built. The text "throw" makes the lookup fail instead.
        return [this](const std::string &url) {
            // Recorded before the possible throw, so a failed lookup is counted too.
            syncUrls.push_back(url);
            if (syncAnswer == "throw")
                throw std::runtime_error("lookup failed");
            return syncAnswer;
        };
    }

    // Passed for both time parameters of the resolver, so one advance() moves the age of cache
    // entries and the lookup limit together. Resolvers are locals of the test bodies and are
    // therefore destroyed before this member.
    test::FakeTime time;
    std::string syncAnswer = "PROXY sync.test:8080";
    std::vector<std::string> syncUrls;
    ManualLookup async;
    const QUrl api{QStringLiteral("https://api.example.test/api/desktop/v1/home")};
};

TEST_F(ProxyResolverTest, CacheKeyUsesTheEffectivePort) {
    EXPECT_EQ(ProxyResolver::cacheKey(QUrl("https://a.test/x")), "https://a.test:443");
    EXPECT_EQ(ProxyResolver::cacheKey(QUrl("http://a.test/x")), "http://a.test:80");
    EXPECT_EQ(ProxyResolver::cacheKey(QUrl("http://a.test:8080/x")), "http://a.test:8080");
}

TEST_F(ProxyResolverTest, LoopbackHostsGoDirectWithoutLookupOrCache) {
    ProxyResolver resolver(syncLookup(), async.lookup(), time, time);
    for (const char *url :
         {"http://localhost:1/", "http://127.0.0.1:1/", "http://127.3.4.5/", "http://[::1]:8/"}) {
        EXPECT_EQ(resolver.findProxy(QUrl(url)), "DIRECT") << url;
        // Nobody settles the manual lookup here, so a prefetch that had asked it would still be
        // waiting.
        EXPECT_TRUE(test::observe(resolver.prefetch(QUrl(url)))->isSettled()) << url;
    }
    EXPECT_TRUE(syncUrls.empty());
    EXPECT_TRUE(async.urls.empty());
}

TEST_F(ProxyResolverTest, FindProxyCachesNormalisedAnswersForFiveMinutes) {
    syncAnswer = "PROXY sync.test:8080";
    ProxyResolver resolver(syncLookup(), nullptr, time, time);
    EXPECT_EQ(resolver.findProxy(api), "PROXY sync.test:8080; DIRECT");
    ASSERT_EQ(syncUrls.size(), 1u);
    EXPECT_EQ(syncUrls[0], api.toString().toStdString());

    // Same scheme, host and port: one entry, whatever the path.
    time.advance(299s);
    syncAnswer = "DIRECT";
    EXPECT_EQ(resolver.findProxy(QUrl("https://api.example.test:443/other")),
              "PROXY sync.test:8080; DIRECT");
    EXPECT_EQ(syncUrls.size(), 1u);

    time.advance(1s); // 300 s old: stale
    EXPECT_EQ(resolver.findProxy(api), "DIRECT");
    EXPECT_EQ(syncUrls.size(), 2u);
}

// A failure is stored like an ordinary answer. The second findProxy still says DIRECT although the
// lookup would now succeed, which keeps a broken lookup from being repeated for each request.
TEST_F(ProxyResolverTest, AFailingSyncLookupGivesDirectAndCachesIt) {
    syncAnswer = "throw";
    ProxyResolver resolver(syncLookup(), nullptr, time, time);
    EXPECT_EQ(resolver.findProxy(api), "DIRECT");
    syncAnswer = "PROXY a:1";
    EXPECT_EQ(resolver.findProxy(api), "DIRECT");
    EXPECT_EQ(syncUrls.size(), 1u);
}

TEST_F(ProxyResolverTest, WithoutAsyncLookupPrefetchDoesNothing) {
    ProxyResolver resolver(syncLookup(), nullptr, time, time);
    EXPECT_TRUE(test::observe(resolver.prefetch(api))->isSettled());
    EXPECT_TRUE(syncUrls.empty());
    // Needing a lookup of its own shows that the prefetch left nothing in the cache.
    resolver.findProxy(api);
    EXPECT_EQ(syncUrls.size(), 1u);
}

TEST_F(ProxyResolverTest, ConcurrentPrefetchesShareOneLookupAndFillTheCache) {
    ProxyResolver resolver(syncLookup(), async.lookup(), time, time);
    auto first = test::observe(resolver.prefetch(api));
    // Another path but the same cache key, so this call joins the lookup already under way instead
    // of starting one.
    auto second = test::observe(resolver.prefetch(QUrl("https://api.example.test/other")));
    ASSERT_EQ(async.urls.size(), 1u);
    EXPECT_FALSE(first->isSettled());

    async.answer(0, "PROXY async.test:3128");
    EXPECT_TRUE(first->isSettled());
    EXPECT_TRUE(second->isSettled());
    EXPECT_EQ(resolver.findProxy(api), "PROXY async.test:3128; DIRECT");
    EXPECT_TRUE(syncUrls.empty());

    // A fresh entry needs no second lookup.
    EXPECT_TRUE(test::observe(resolver.prefetch(api))->isSettled());
    EXPECT_EQ(async.urls.size(), 1u);
}

TEST_F(ProxyResolverTest, ALookupPastTwentySecondsCachesDirectAndDropsTheLateAnswer) {
    ProxyResolver resolver(syncLookup(), async.lookup(), time, time);
    auto prefetch = test::observe(resolver.prefetch(api));
    time.advance(19s);
    EXPECT_FALSE(prefetch->isSettled());
    time.advance(1s);
    ASSERT_TRUE(prefetch->isSettled());
    EXPECT_EQ(resolver.findProxy(api), "DIRECT");

    async.answer(0, "PROXY late.test:1");
    EXPECT_EQ(resolver.findProxy(api), "DIRECT");
    // The DIRECT entry dates from the timeout at 20 s, and the clock now stands at 299 s. That is
    // below 300 s whether age is counted from the start of the lookup or from its end, so no new
    // lookup is due.
    time.advance(279s);
    EXPECT_EQ(resolver.findProxy(api), "DIRECT");
    EXPECT_TRUE(syncUrls.empty());
}

TEST_F(ProxyResolverTest, AFailedOrOddAsyncAnswerCachesDirect) {
    ProxyResolver throwing(
        syncLookup(),
        [](const std::string &) -> QCoro::Task<std::string> {
            // Without co_await or co_return this lambda is an ordinary function, so the exception
            // leaves the call itself and is not stored in a task. The resolver has to turn that
            // form of failure into DIRECT as well.
            throw std::runtime_error("no native library");
        },
        time, time);
    EXPECT_TRUE(test::observe(throwing.prefetch(api))->isSettled());
    EXPECT_EQ(throwing.findProxy(api), "DIRECT");

    ProxyResolver odd(syncLookup(), async.lookup(), time, time);
    auto prefetch = test::observe(odd.prefetch(api));
    // SOCKS5 is not an item the client can use, so normalizing turns the whole answer into DIRECT
    // before it is cached.
    async.answer(0, "SOCKS5 a:1");
    EXPECT_TRUE(prefetch->isSettled());
    EXPECT_EQ(odd.findProxy(api), "DIRECT");
    EXPECT_TRUE(syncUrls.empty());
}

TEST_F(ProxyResolverTest, AStaleEntryIsLookedUpAgain) {
    ProxyResolver resolver(syncLookup(), async.lookup(), time, time);
    auto prefetch = test::observe(resolver.prefetch(api));
    async.answer(0, "PROXY one.test:1");
    // No time passed between the prefetch and its answer, so the entry is exactly 300 s old, the
    // first age that counts as stale.
    time.advance(300s);
    auto again = test::observe(resolver.prefetch(api));
    ASSERT_EQ(async.urls.size(), 2u);
    async.answer(1, "PROXY two.test:2");
    EXPECT_TRUE(again->isSettled());
    EXPECT_EQ(resolver.findProxy(api), "PROXY two.test:2; DIRECT");
}

// A lookup that outlives its time limit, and even the resolver, still has its
// URL and its own function when its answer finally arrives.
TEST_F(ProxyResolverTest, ALookupLeftBehindKeepsItsUrlAndFunction) {
    auto answer = std::make_shared<Completion<std::string>>();
    std::vector<std::string> seen;
    // Both tag, which lives inside the function object, and url, a reference parameter, are read
    // only after the wait, when the resolver is already gone. The test passes only if whatever
    // runs the lookup keeps the function and the string alive until the coroutine ends.
    auto resolver = std::make_unique<ProxyResolver>(
        syncLookup(),
        [&seen, answer,
         tag = std::string("late")](const std::string &url) -> QCoro::Task<std::string> {
            co_await *answer;
            seen.push_back(tag + " " + url);
            co_return answer->outcome().get();
        },
        time, time);
    auto prefetch = test::observe(resolver->prefetch(api));
    time.advance(ProxyResolver::kLookupTimeout);
    ASSERT_TRUE(prefetch->isSettled());
    resolver.reset();

    Outcome<std::string> outcome;
    outcome.setValue("PROXY late.test:1");
    answer->settle(std::move(outcome));
    EXPECT_EQ(seen, std::vector<std::string>{"late " + api.toString().toStdString()});
}

TEST_F(ProxyResolverTest, AResolverGoneMidLookupStillReleasesItsWaiters) {
    auto resolver = std::make_unique<ProxyResolver>(syncLookup(), async.lookup(), time, time);
    auto prefetch = test::observe(resolver->prefetch(api));
    // The lookup is still suspended at this point. Its answer must settle the waiter without using
    // the destroyed resolver.
    resolver.reset();
    async.answer(0, "PROXY a:1");
    EXPECT_TRUE(prefetch->isSettled());
}

} // namespace
} // namespace quorlan
