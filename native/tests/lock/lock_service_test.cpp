// A lockdown's life over a fake window system and a fake clock: binding,
// entry and refusal, exit, heartbeat and the watchdog's timing.
#include "lock/lock_service.h"

#include <gtest/gtest.h>

namespace quorlan::native {
namespace {

using namespace std::chrono_literals;

// Records what the service asks of the window system and answers from two settings: silent for a
// window thread that gives no answer, restyleError for a window that could not be changed. It does
// not touch LockdownSwitches, so a test that needs them engaged does that itself.
class FakeWindows : public LockWindowSystem {
public:
    bool isWindow(std::uint64_t window) override { return window != kDeadWindow; }

    std::optional<EnterAnswer> enter(std::uint64_t window, bool save, bool strict) override {
        // Recorded before the silent check, so an entry without an answer still counts as asked
        // for.
        entries.push_back({window, save, strict});
        if (silent)
            return std::nullopt;
        EnterAnswer answer;
        answer.error = restyleError;
        // A look is handed back just when it was asked for and the restyle worked.
        if (save && restyleError.empty()) {
            answer.saved.emplace();
            // The number of the entry serves as a mark: a look saved at the first entry has x 1,
            // at the second it would have 2, so a test can tell which one comes back at the exit.
            answer.saved->x = static_cast<std::int32_t>(entries.size());
        }
        return answer;
    }

    void exit(std::uint64_t window, std::optional<SavedLook> saved, bool wish, bool wait) override {
        exits.push_back({window, saved, wish, wait});
    }

    void keepAwake(bool on) override { awake.push_back(on); }

    struct Entry {
        std::uint64_t window;
        bool save;
        bool strict;
    };
    struct Exit {
        std::uint64_t window;
        std::optional<SavedLook> saved;
        bool wish;
        bool wait;
    };
    static constexpr std::uint64_t kDeadWindow = 0xdead;
    bool silent = false;
    std::string restyleError;
    std::vector<Entry> entries;
    std::vector<Exit> exits;
    std::vector<bool> awake;
};

// A service over fakes that a test changes between calls. The clock and the pre-check are lambdas
// over the fixture, so setting now or report takes effect at the next call.
class LockServiceTest : public ::testing::Test {
protected:
    PrecheckReport passing() const {
        PrecheckReport report;
        report.ok = true;
        return report;
    }

    LockState state;
    FakeWindows windows;
    LockdownSwitches switches;
    std::chrono::steady_clock::time_point now{};
    PrecheckReport report = passing();
    // The strict flag of each pre-check run, which also shows whether a pre-check ran at all.
    std::vector<bool> prechecks;
    // Declared last because it is built from the members above, and members are constructed in
    // declaration order.
    LockService service{state, windows, switches, [this] { return now; },
                        [this](bool strict) {
                            prechecks.push_back(strict);
                            return report;
                        }};
};

TEST_F(LockServiceTest, InitChecksItsArgumentsAndKeepsTheFirstVersion) {
    EXPECT_EQ(service.init(0x400001, " \t"), LockService::InitRefusal::kEmptyVersion);
    EXPECT_EQ(service.init(0, "0.3.2"), LockService::InitRefusal::kNotAWindow);
    EXPECT_EQ(service.init(FakeWindows::kDeadWindow, "0.3.2"),
              LockService::InitRefusal::kNotAWindow);
    // Three refused calls, one of them with a bad version and two with a bad window, must leave no
    // version behind.
    EXPECT_FALSE(state.appVersion());

    EXPECT_EQ(service.init(0x400001, " 0.3.2"), LockService::InitRefusal::kNone);
    // A second init is accepted and rebinds the window, but the version stays that of the first.
    // It is kept as given, with its leading space; trimming matters just for the emptiness check.
    EXPECT_EQ(service.init(0x500001, "9.9.9"), LockService::InitRefusal::kNone);
    EXPECT_EQ(state.appVersion(), " 0.3.2");
    service.enter(false);
    ASSERT_EQ(windows.entries.size(), 1u);
    EXPECT_EQ(windows.entries[0].window, 0x500001u);
}

TEST_F(LockServiceTest, EntryNeedsInitAndAPassingPrecheck) {
    EXPECT_EQ(service.enter(false).outcome, LockService::Entry::Outcome::kNotInitialised);
    // Without a bound window the service must refuse before it spends time on a pre-check.
    EXPECT_TRUE(prechecks.empty());

    service.init(0x400001, "0.3.2");
    report.ok = false;
    report.displays = 2;
    const LockService::Entry refused = service.enter(true);
    EXPECT_EQ(refused.outcome, LockService::Entry::Outcome::kPrecheckFailed);
    EXPECT_EQ(refused.precheckJson,
              R"({"ok":false,"displays":2,"remote":false,"vm":false,"apps":[]})");
    // Strict has to reach the pre-check as well as the window system. The list also shows that the
    // earlier call without init added no run.
    EXPECT_EQ(prechecks, std::vector<bool>{true});
    EXPECT_FALSE(state.locked());
    // A failed pre-check stops the entry before the window is touched, so there is nothing to
    // undo.
    EXPECT_TRUE(windows.entries.empty());
}

TEST_F(LockServiceTest, EntryLocksAndKeepsTheReport) {
    service.init(0x400001, "0.3.2");
    const LockService::Entry entry = service.enter(false);
    EXPECT_EQ(entry.outcome, LockService::Entry::Outcome::kLocked);
    EXPECT_FALSE(entry.note);
    EXPECT_TRUE(state.locked());
    // The stored report is the same text the caller received.
    EXPECT_EQ(state.precheckWhileLocked(), entry.precheckJson);
    ASSERT_EQ(windows.entries.size(), 1u);
    EXPECT_TRUE(windows.entries[0].save);
    EXPECT_FALSE(windows.entries[0].strict);
}

TEST_F(LockServiceTest, RefusedEntryLeavesALockdownInForce) {
    service.init(0x400001, "0.3.2");
    // Copied now, because the second entry below runs a new pre-check with other facts.
    const std::string kept = service.enter(false).precheckJson;
    report.ok = false;
    report.vm = true;
    EXPECT_EQ(service.enter(false).outcome, LockService::Entry::Outcome::kPrecheckFailed);
    EXPECT_EQ(state.precheckWhileLocked(), kept);
}

TEST_F(LockServiceTest, WindowStepFailuresAreNotesNotFailures) {
    service.init(0x400001, "0.3.2");
    // The restyle fails, yet the entry still locks; the reason comes back as a note.
    windows.restyleError = "no X11 display";
    LockService::Entry entry = service.enter(false);
    EXPECT_EQ(entry.outcome, LockService::Entry::Outcome::kLocked);
    EXPECT_EQ(entry.note, "fullscreen failed: no X11 display");

    service.exit();
    windows.restyleError.clear();
    // Now there is no answer at all, a different case from an answer with an error, and it has a
    // note of its own.
    windows.silent = true;
    entry = service.enter(false);
    EXPECT_EQ(entry.outcome, LockService::Entry::Outcome::kLocked);
    EXPECT_EQ(entry.note, "the window thread did not answer");
    EXPECT_TRUE(state.locked());
    service.exit();
    EXPECT_FALSE(windows.exits.back().saved) << "no answer: the saved look counts as absent";
}

TEST_F(LockServiceTest, SecondEntryKeepsTheFirstLookAndOneExitRestoresIt) {
    service.init(0x400001, "0.3.2");
    service.enter(false);
    service.enter(true);
    ASSERT_EQ(windows.entries.size(), 2u);
    // The window is already restyled by the first entry. Saving again would store the lockdown
    // look as the original, so the second call must ask for no save.
    EXPECT_FALSE(windows.entries[1].save);
    EXPECT_TRUE(windows.entries[1].strict);

    service.exit();
    // Entries do not nest: two entries are ended by one exit.
    ASSERT_EQ(windows.exits.size(), 1u);
    ASSERT_TRUE(windows.exits[0].saved);
    EXPECT_EQ(windows.exits[0].saved->x, 1) << "the look saved at the first entry";
    // An exit the caller asked for waits on the window, unlike the releases by heartbeat and
    // watchdog further down.
    EXPECT_TRUE(windows.exits[0].wait);
    EXPECT_FALSE(state.locked());
    EXPECT_FALSE(state.precheckWhileLocked());
}

TEST_F(LockServiceTest, ExitWithoutLockdownStillResetsTheWindow) {
    // Nothing is bound, so there is no window to reset and the call has no effect on the window
    // system.
    service.exit();
    EXPECT_TRUE(windows.exits.empty()) << "no window bound yet";
    service.init(0x400001, "0.3.2");
    service.exit();
    ASSERT_EQ(windows.exits.size(), 1u);
    // The reset goes out without a saved look, since no entry has stored one.
    EXPECT_FALSE(windows.exits[0].saved);
}

TEST_F(LockServiceTest, HeartbeatOnlyWhileLocked) {
    EXPECT_FALSE(service.heartbeat());
    service.init(0x400001, "0.3.2");
    service.enter(false);
    EXPECT_TRUE(service.heartbeat());
    service.exit();
    EXPECT_FALSE(service.heartbeat());
}

// Mended: a lockdown knocked over for good still answered "locked".
TEST_F(LockServiceTest, LostLockdownIsAnsweredAsLostAndEnded) {
    service.init(0x400001, "0.3.2");
    service.enter(true);
    // Stands in for the part of the entry that the fake window system leaves out, so the checks
    // below can see the switches being cleared.
    switches.engage(0x400001, true);
    EXPECT_TRUE(service.heartbeat());

    switches.lost = true;
    // The heartbeat that finds the lockdown lost also ends it: it answers false, unlocks the
    // state, clears both switches and sends the window its exit.
    EXPECT_FALSE(service.heartbeat());
    EXPECT_FALSE(state.locked());
    EXPECT_FALSE(switches.active.load());
    EXPECT_FALSE(switches.lost.load());
    ASSERT_EQ(windows.exits.size(), 1u);
    // Like the watchdog, this release does not wait for the window to answer.
    EXPECT_FALSE(windows.exits[0].wait);
    EXPECT_TRUE(windows.exits[0].saved) << "the window gets its look back";
    EXPECT_FALSE(service.heartbeat());

    // Checks that the lost mark does not carry over; otherwise the first heartbeat of a new
    // lockdown would end it at once.
    service.enter(true);
    EXPECT_TRUE(service.heartbeat()) << "a new entry starts whole";
}

// The limit itself is still allowed: 10 s keeps the lockdown and 10 s plus 1 ms releases it. An
// equal-or-greater comparison would fail the second row.
TEST_F(LockServiceTest, WatchdogReleasesOnlyAfterMoreThanTenSeconds) {
    const struct {
        std::chrono::steady_clock::duration gap;
        bool released;
    } rows[] = {
        {9s, false},
        {10s, false},
        {10s + 1ms, true},
        {1h, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::milliseconds>(row.gap).count());
        // Each row needs its own objects, because a released row leaves an ended lockdown and an
        // exit on record.
        LockState rowState;
        FakeWindows rowWindows;
        LockdownSwitches rowSwitches;
        std::chrono::steady_clock::time_point clock{};
        LockService rowService(
            rowState, rowWindows, rowSwitches, [&] { return clock; },
            [this](bool) { return passing(); });
        rowService.init(0x400001, "0.3.2");
        rowService.enter(true);
        rowSwitches.engage(0x400001, true);
        clock += row.gap;
        // One call both decides and releases, so the state, the switches and the heartbeat checked
        // after it must agree with its answer.
        EXPECT_EQ(rowService.watchdogTick(), row.released);
        EXPECT_EQ(rowState.locked(), !row.released);
        EXPECT_EQ(rowSwitches.active.load(), !row.released);
        EXPECT_EQ(rowService.heartbeat(), !row.released);
        if (row.released) {
            ASSERT_EQ(rowWindows.exits.size(), 1u);
            EXPECT_FALSE(rowWindows.exits[0].wait) << "the watchdog never waits on the window";
            ASSERT_TRUE(rowWindows.exits[0].saved);
            // Back to zero, so no window is left for the guard to act on.
            EXPECT_EQ(rowSwitches.guardWindow.load(), 0u);
        }
    }
}

TEST_F(LockServiceTest, RegularHeartbeatsKeepTheLockdown) {
    service.init(0x400001, "0.3.2");
    service.enter(false);
    // A thousand beats 3 s apart make 3000 s of lockdown, far past the limit. It survives because
    // the gap is counted from the last heartbeat and not from the entry.
    for (int beat = 0; beat < 1000; ++beat) {
        now += 3s;
        ASSERT_TRUE(service.heartbeat());
        ASSERT_FALSE(service.watchdogTick());
    }
    now += 10s;
    EXPECT_FALSE(service.watchdogTick());
    now += 1ms;
    EXPECT_TRUE(service.watchdogTick());
    // The first release ended the lockdown, so although the clock is still past the limit there is
    // nothing left to release.
    EXPECT_FALSE(service.watchdogTick()) << "released once";
}

TEST_F(LockServiceTest, EntryRestartsTheHeartbeatClock) {
    service.init(0x400001, "0.3.2");
    // The hour passes between init and entry. If the entry did not restart the clock, the gap at
    // the tick would be an hour and 10 s and the new lockdown would be released; counted from the
    // entry it is exactly 10 s, which still holds.
    now += 1h;
    service.enter(false);
    now += 10s;
    EXPECT_FALSE(service.watchdogTick());
}

} // namespace
} // namespace quorlan::native
