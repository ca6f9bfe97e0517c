/*
 * Drives a LockdownController against a scripted native bridge and hand-advanced time, so that a
 * lock, its three-second heartbeat and its release run with no real waiting. A test scripts the
 * bridge, calls the controller or advances the time, then compares the bridge's call counts with
 * the change signals counted by the fixture. The heartbeat is the path that acts without a call:
 * when the native side answers that it let go, the controller enters again, and a refused re-entry
 * becomes a lost lock. strictLockHeld() is static, so it answers for the controllers together, not
 * for one.
 */
#include "exam/engine/lockdown/lockdown_controller.h"
#include "exam/engine/lockdown/precheck_failed.h"
#include "exam/engine/lockdown/proof_refused.h"
#include "fake_lockdown_bridge.h"
#include "fake_time.h"

#include <gtest/gtest.h>
#include <memory>

namespace quorlan::test {
namespace {

using namespace std::chrono_literals;

// Travels as the message of the native exception. With status -4 it must come back as a parsed
// report and be quoted word for word by toString(); with status -2 the same text must stay an
// ordinary native failure.
constexpr char kRefusedJson[] =
    R"({"ok":false,"displays":2,"remote":false,"vm":true,)"
    R"("apps":[{"exe":"obs64.exe","name":"OBS Studio","closable":true}]})";

// Controllers live in the test bodies, not here, so they are destroyed before the time and the
// bridge they work on.
class LockdownControllerTest : public ::testing::Test {
protected:
    // Signals of each controller made here add to the one counter, so a test that cares about a
    // later step sets changes back to 0 after its first lock().
    std::unique_ptr<LockdownController> make(bool strict) {
        auto controller = std::make_unique<LockdownController>(native, time, strict);
        QObject::connect(controller.get(), &LockdownController::changed, [this] { ++changes; });
        return controller;
    }
    // The failure must throw to refuse. The bridge removes it from the queue before running it, so
    // it spoils one entry and the next lock succeeds again, unless more are queued.
    void refuseNextEntry(std::function<PrecheckReport()> failure) {
        native.entries.push_back(std::move(failure));
    }

    FakeTime time;
    FakeLockdownBridge native;
    int changes = 0;
};

TEST_F(LockdownControllerTest, LockAndReleaseStrictAndNormal) {
    for (const bool strict : {true, false}) {
        // The controller of the previous round was destroyed at the end of the loop body, so the
        // bridge is replaced while nobody holds a lock on it.
        native = FakeLockdownBridge{};
        changes = 0;
        auto controller = make(strict);
        const PrecheckReport report = controller->lock();
        EXPECT_TRUE(report.ok);
        EXPECT_TRUE(controller->locked());
        EXPECT_FALSE(controller->lockLost());
        EXPECT_EQ(native.strictArgs, std::vector<bool>{strict});
        EXPECT_EQ(changes, 1);
        // Only a midterm's lock keeps the application from quitting.
        EXPECT_EQ(LockdownController::strictLockHeld(), strict);

        controller->release();
        EXPECT_FALSE(controller->locked());
        EXPECT_EQ(native.lockExits, 1);
        EXPECT_EQ(changes, 2);
        EXPECT_FALSE(LockdownController::strictLockHeld());
    }
}

TEST_F(LockdownControllerTest, PrecheckRefusalCarriesTheReport) {
    auto controller = make(true);
    refuseNextEntry([]() -> PrecheckReport {
        throw NativeBridgeException(-4, "qn_lock_enter", std::string(kRefusedJson));
    });
    try {
        controller->lock();
        FAIL() << "lock() went through a refused pre-check";
    } catch (const PrecheckFailed &refused) {
        EXPECT_EQ(refused.report().displays, 2);
        EXPECT_TRUE(refused.report().vm);
        ASSERT_EQ(refused.report().apps.size(), 1u);
        EXPECT_EQ(refused.report().apps[0].name, "OBS Studio");
        EXPECT_EQ(refused.toString(), std::string("PrecheckFailed(") + kRefusedJson + ")");
    }
    EXPECT_FALSE(controller->locked());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(time.pendingTimers(), 0u); // no heartbeat without a lock
    EXPECT_FALSE(LockdownController::strictLockHeld());
}

TEST_F(LockdownControllerTest, OtherEntryFailuresPropagateUnchanged) {
    struct Case {
        const char *name;
        std::int32_t code;
        std::optional<std::string> message;
    } cases[] = {
        {"refusal without a document", -4, std::nullopt},
        {"refusal with another text", -4, "display changed"},
        {"refusal with a document of another shape", -4, R"({"ok":false})"},
        {"another status", -2, std::string(kRefusedJson)},
    };
    auto controller = make(true);
    // One controller serves the whole table, which also shows that a failed lock() leaves it able
    // to try again. Status -4 alone is not enough for PrecheckFailed: the message must be a
    // complete report, and {"ok":false} lacks the other fields.
    for (const auto &c : cases) {
        refuseNextEntry([&c]() -> PrecheckReport {
            throw NativeBridgeException(c.code, "qn_lock_enter", c.message);
        });
        try {
            controller->lock();
            ADD_FAILURE() << c.name << ": lock() succeeded";
        } catch (const NativeBridgeException &error) {
            EXPECT_EQ(error.code(), c.code) << c.name;
            EXPECT_EQ(error.message(), c.message) << c.name;
        }
        EXPECT_FALSE(controller->locked()) << c.name;
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(LockdownControllerTest, HeartbeatEveryThreeSecondsWhileLocked) {
    auto controller = make(true);
    controller->lock();
    time.advance(2999ms);
    EXPECT_EQ(native.heartbeats, 0);
    time.advance(1ms);
    EXPECT_EQ(native.heartbeats, 1);
    // Beats at 6000 and 9000 ms join the one at 3000. The second lock() then comes at 9 s, and a
    // second timer started there would make the count at 12 s 5 instead of 4.
    time.advance(6s);
    EXPECT_EQ(native.heartbeats, 3);
    controller->lock(); // already held: still one heartbeat
    time.advance(3s);
    EXPECT_EQ(native.heartbeats, 4);

    controller->release();
    time.advance(30s);
    EXPECT_EQ(native.heartbeats, 4);
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST_F(LockdownControllerTest, HeartbeatEntersAgainQuietlyWhenTheNativeSideLetGo) {
    auto controller = make(true);
    controller->lock();
    changes = 0;
    // The beat at 3 s gets false and enters again with the same strict flag. The empty queue lets
    // that succeed and sets nativeHolds, which is why the beat at 6 s adds no third entry. No
    // signal is due, since locked() is true before and after.
    native.nativeHolds = false; // the watchdog fired after a long stall
    time.advance(3s);
    EXPECT_EQ(native.lockEnters, 2);
    EXPECT_EQ(native.strictArgs.back(), true);
    EXPECT_EQ(controller->reentries(), 1);
    EXPECT_TRUE(controller->locked());
    EXPECT_EQ(changes, 0);
    time.advance(3s); // held again: a plain heartbeat
    EXPECT_EQ(native.lockEnters, 2);
}

TEST_F(LockdownControllerTest, FailedReentryLosesTheLockUntilTheNextLock) {
    auto controller = make(true);
    controller->lock();
    changes = 0;
    native.nativeHolds = false;
    // Queued after the first lock(), which would otherwise have taken the refusal itself. Here it
    // meets the re-entry made by the heartbeat.
    refuseNextEntry([]() -> PrecheckReport {
        throw NativeBridgeException(-3, "qn_lock_enter", std::string("no window"));
    });
    time.advance(3s);
    EXPECT_FALSE(controller->locked());
    EXPECT_TRUE(controller->lockLost());
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(LockdownController::strictLockHeld());
    const int heartbeats = native.heartbeats;
    time.advance(30s);
    EXPECT_EQ(native.heartbeats, heartbeats); // the heartbeat stopped

    controller->lock();
    EXPECT_TRUE(controller->locked());
    EXPECT_FALSE(controller->lockLost());
    time.advance(3s);
    EXPECT_EQ(native.heartbeats, heartbeats + 1);
}

TEST_F(LockdownControllerTest, FailingHeartbeatCallChangesNothing) {
    auto controller = make(false);
    controller->lock();
    changes = 0;
    // A heartbeat that throws says nothing about who holds the lock, unlike one that answers
    // false. The controller neither enters again nor gives up, and the timer goes on: three beats
    // in 9 s.
    native.heartbeatFails = true;
    time.advance(9s);
    EXPECT_EQ(native.heartbeats, 3);
    EXPECT_EQ(native.lockEnters, 1);
    EXPECT_TRUE(controller->locked());
    EXPECT_EQ(changes, 0);
}

TEST_F(LockdownControllerTest, ReleaseIsSafeToRepeatAndIgnoresNativeFailures) {
    auto controller = make(true);
    controller->release(); // never locked: quiet
    EXPECT_EQ(changes, 0);

    controller->lock();
    native.exitFails = true;
    controller->release();
    EXPECT_FALSE(controller->locked());
    // One signal for the lock and one for the release, although lockExit() threw. The failure
    // stays inside release(), and the repeated call below adds no signal.
    EXPECT_EQ(changes, 2);
    controller->release();
    EXPECT_EQ(changes, 2);
}

TEST_F(LockdownControllerTest, ProofPassesThroughOrIsRefused) {
    auto controller = make(true);
    // The mac is built from both arguments, so 42:n0nce shows that the attempt and the nonce reach
    // the bridge unaltered.
    native.proof = [](std::int64_t attemptId, const std::string &nonce) {
        return LockdownProof{"k1", std::to_string(attemptId) + ":" + nonce, "0.3.2", "{}"};
    };
    EXPECT_EQ(controller->prove(42, "n0nce").mac, "42:n0nce");

    struct Case {
        std::optional<std::string> message;
        std::string text;
    } cases[] = {
        {"no key embedded", "ProofRefused(no key embedded)"},
        {std::nullopt, "ProofRefused(The app could not prove it is locked down.)"},
    };
    // The native message becomes the text of the refusal; without one a fixed sentence takes its
    // place.
    for (const auto &c : cases) {
        native.proof = [&c](std::int64_t, const std::string &) -> LockdownProof {
            throw NativeBridgeException(-5, "qn_prove", c.message);
        };
        try {
            controller->prove(42, "n");
            ADD_FAILURE() << "proof went through";
        } catch (const ProofRefused &refused) {
            EXPECT_EQ(refused.toString(), c.text);
        }
    }
    native.proof = [](std::int64_t, const std::string &) -> LockdownProof {
        throw std::runtime_error("binding lost");
    };
    EXPECT_THROW(controller->prove(1, "n"), std::runtime_error);
}

TEST_F(LockdownControllerTest, DisposeReleasesOnceThenStaysQuiet) {
    auto controller = make(true);
    controller->lock();
    controller->dispose();
    EXPECT_FALSE(controller->locked());
    EXPECT_FALSE(LockdownController::strictLockHeld());
    EXPECT_EQ(native.lockExits, 1);
    // The lock and the release inside dispose() signal once each. The later lock() must then
    // return without throwing, signalling or starting a heartbeat.
    EXPECT_EQ(changes, 2);
    controller->dispose();
    EXPECT_EQ(native.lockExits, 1);
    controller->lock();
    EXPECT_EQ(changes, 2);
    time.advance(3s);
    EXPECT_EQ(native.heartbeats, 0); // a disposed controller sends none
}

TEST_F(LockdownControllerTest, QuitGuardFollowsTheStrictHolders) {
    auto practice = make(false);
    auto midterm = make(true);
    practice->lock();
    EXPECT_FALSE(LockdownController::strictLockHeld());
    midterm->lock();
    EXPECT_TRUE(LockdownController::strictLockHeld());
    midterm.reset(); // a destroyed controller neither holds nor blocks
    EXPECT_FALSE(LockdownController::strictLockHeld());
    // The practice lock is still held at this point, so the single exit belongs to the midterm:
    // its destruction gave the lock back without a release().
    EXPECT_EQ(native.lockExits, 1);
}

} // namespace
} // namespace quorlan::test
