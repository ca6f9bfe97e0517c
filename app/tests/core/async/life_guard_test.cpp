/*
 * Checks that a coroutine can tell, after a wait, whether the object it belongs to may still be
 * used. Loader takes a token from its guard before it suspends and tests it on waking; the tests
 * destroy the loader or invalidate the guard in between and look at what was written.
 */
#include "core/async/delay.h"
#include "core/async/life_guard.h"
#include "fake_time.h"
#include "observe.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using quorlan::LifeGuard;
using quorlan::test::FakeTime;
using quorlan::test::observe;

namespace {

// An owner whose member coroutine writes to it after a wait. If the guard
// let it through after the owner died, ASan would report the write.
class Loader {
public:
    explicit Loader(FakeTime &time)
        : time_(time) {}

    QCoro::Task<> load(int value) {
        // Taken before the wait and kept in the coroutine's own frame, so it can be tested when
        // this object, guard_ included, is already gone.
        const auto alive = guard_.token();
        co_await quorlan::delay(time_, 10ms);
        if (!alive)
            co_return;
        loaded.push_back(value);
    }

    void supersede() { guard_.invalidate(); }

    std::vector<int> loaded;

private:
    FakeTime &time_;
    LifeGuard guard_;
};

TEST(LifeGuard, CoroutineGoesOnWhileItsOwnerLives) {
    FakeTime time;
    Loader loader(time);
    auto done = observe(loader.load(1));
    time.advance(10ms);
    EXPECT_TRUE(done->isSettled());
    EXPECT_EQ(loader.loaded, std::vector<int>{1});
}

TEST(LifeGuard, CoroutineReturnsQuietlyWhenItsOwnerDiedDuringTheWait) {
    FakeTime time;
    auto loader = std::make_unique<Loader>(time);
    auto done = observe(loader->load(1));
    loader.reset();
    time.advance(10ms);
    ASSERT_TRUE(done->isSettled());
    EXPECT_NO_THROW(done->outcome().get());
}

TEST(LifeGuard, InvalidateStopsRunsStartedBeforeItOnly) {
    FakeTime time;
    Loader loader(time);
    auto stale = observe(loader.load(1));
    // Only the token of the first load goes stale: on waking it drops 1, while the second load,
    // started afterwards, writes 2.
    loader.supersede();
    auto current = observe(loader.load(2));
    time.advance(10ms);
    EXPECT_TRUE(stale->isSettled() && current->isSettled());
    EXPECT_EQ(loader.loaded, std::vector<int>{2});
}

TEST(LifeGuard, AnInvalidatedTokenStillTellsWhetherItsOwnerExists) {
    auto owner = std::make_unique<LifeGuard>();
    const auto token = owner->token();
    owner->invalidate();
    EXPECT_FALSE(token.isAlive());
    EXPECT_TRUE(token.ownerExists());
    owner.reset();
    EXPECT_FALSE(token.ownerExists());
}

} // namespace
