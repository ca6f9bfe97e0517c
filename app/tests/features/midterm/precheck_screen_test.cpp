/*
 * Runs the whole pre-check page against a fake bridge and a fake clock, so checks, closes and
 * locking happen exactly when a test says so. The bridge must be set up before open(), because the
 * page checks at once; later changes to it show up at the next check, which advancing the clock
 * triggers. Locking calls a coroutine that waits on a completion held by the fixture, and
 * finishLock() ends that wait with success or a chosen error. Widgets are found by their object
 * names, the same keys the page gives its rows.
 */
#include "app_look.h"
#include "core/async/completion.h"
#include "event_loop.h"
#include "exam/engine/lockdown/precheck_failed.h"
#include "exam/engine/lockdown/proof_refused.h"
#include "fake_precheck_bridge.h"
#include "fake_time.h"
#include "features/midterm/midterm_button.h"
#include "features/midterm/midterm_link_button.h"
#include "features/midterm/midterm_precheck_screen.h"
#include "features/midterm/midterm_text.h"
#include "features/midterm/precheck_row_view.h"
#include "test_output.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace quorlan {
namespace {

using namespace std::chrono_literals;
using test::FakePrecheckBridge;

// Shared by the tests in which a check fails, whether or not an earlier report is still on
// display.
const QString kCheckFailed =
    QStringLiteral("This computer could not be checked. Close the Quorlan app and open it again.");

// Holds the fakes, the pending lock result and the page, and counts how often the page asks to
// lock or to go back.
class PrecheckScreenTest : public ::testing::Test {
protected:
    PrecheckScreenTest() { test::useAppLook(); }
    // Destroys the page while the clock, bridge and counters it uses are still there, then lets
    // leftover events run.
    ~PrecheckScreenTest() override {
        screen.reset();
        qn::test::drainEvents();
    }

    // Set bridge.report first: with none set, the opening check counts as failed.
    void open(bool resume = false, const PrecheckCopy &copy = PrecheckCopy::midterm(),
              bool strict = true) {
        screen = std::make_unique<MidtermPrecheckScreen>(PrecheckScreenInputs{
            .bridge = bridge,
            .timers = time,
            .copy = copy,
            .resume = resume,
            .lock = [this]() -> QCoro::Task<> {
                ++locks;
                // Each attempt keeps its own copy of the completion. finishLock() swaps in a new
                // one before settling, so reading the member again after the wait would give the
                // wrong, unsettled object.
                auto pending = lockResult;
                co_await *pending;
                // Throws if the completion was failed, which is how a refusal reaches the page.
                pending->outcome().get();
            },
            .back = [this] { ++backs; },
            .strict = strict,
        });
        screen->resize(900, 820);
        screen->show();
        qn::test::drainEvents();
    }

    // Gives null when no child of that type has the name, which tests use to show that a row is
    // gone.
    template <typename T> T *find(const QString &key) const { return screen->findChild<T *>(key); }
    MidtermButton *lockButton() const { return find<MidtermButton>("precheck.lock"); }
    MidtermLinkButton *backButton() const { return find<MidtermLinkButton>("precheck.back"); }
    MidtermText *errorText() const { return find<MidtermText>("precheck.error"); }
    // Collects the ids in display order, so comparisons check order as well as presence.
    std::vector<QString> rowIds() const {
        std::vector<QString> ids;
        for (const PrecheckRow &row : screen->rows())
            ids.push_back(row.id);
        return ids;
    }
    void save(const char *name) {
        qn::test::drainEvents();
        screen->grab().save(qn::test::testOutputPath(QString::fromLatin1(name)));
    }
    // Ends the lock attempt in progress. A fresh completion is put in place before the old one is
    // settled, so a second attempt waits again and does not find an answer already there.
    void finishLock(std::exception_ptr failure = nullptr) {
        auto pending = std::exchange(lockResult, std::make_shared<Completion<void>>());
        if (failure) {
            pending->fail(failure);
        } else {
            Outcome<void> done;
            done.setValue();
            pending->settle(std::move(done));
        }
        qn::test::drainEvents();
    }

    // The page works on these same fakes, not copies, so a test can change them after opening. It
    // is declared after them and therefore destroyed before them as well.
    test::FakeTime time;
    FakePrecheckBridge bridge;
    std::shared_ptr<Completion<void>> lockResult = std::make_shared<Completion<void>>();
    int locks = 0;
    int backs = 0;
    std::unique_ptr<MidtermPrecheckScreen> screen;
};

// One check runs on opening, and the next comes at exactly 2000 ms, not at 1999. Four more seconds
// add two, for a total of four.
TEST_F(PrecheckScreenTest, ChecksAtOnceThenEveryTwoSecondsWhileItExists) {
    bridge.report = FakePrecheckBridge::ready();
    open();
    // One entry is recorded per check, holding the strict flag it was called with.
    EXPECT_EQ(bridge.prechecks, std::vector<bool>{true});
    time.advance(1999ms);
    EXPECT_EQ(bridge.prechecks.size(), 1u);
    time.advance(1ms);
    EXPECT_EQ(bridge.prechecks.size(), 2u);
    time.advance(4s);
    EXPECT_EQ(bridge.prechecks.size(), 4u);
    // Once the page is gone its timer must go too: ten more seconds bring no further check and no
    // timer is left pending.
    screen.reset();
    time.advance(10s);
    EXPECT_EQ(bridge.prechecks.size(), 4u);
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST_F(PrecheckScreenTest, BeforeTheFirstAnswerOnlyTheCheckingRowAndNoLock) {
    // The first pre-check fails: no report is held yet.
    open();
    EXPECT_EQ(rowIds(), std::vector<QString>{QStringLiteral("checking")});
    EXPECT_FALSE(lockButton()->isTappable());
    EXPECT_EQ(lockButton()->text(), QStringLiteral("Lock and start"));
    EXPECT_EQ(find<MidtermText>("precheck.title")->text(),
              QStringLiteral("Get this computer ready"));
    EXPECT_EQ(errorText()->text(), kCheckFailed);
    EXPECT_TRUE(errorText()->isVisible());
}

// A lock becomes possible through the repeated check alone, with no action from the student beyond
// unplugging the second screen.
TEST_F(PrecheckScreenTest, TwoMonitorsKeepTheLockOffUntilTheReportIsOk) {
    PrecheckReport twoScreens;
    twoScreens.displays = 2;
    bridge.report = twoScreens;
    bridge.batteryStatus = BatteryStatus{.percent = 80, .charging = false, .hasBattery = true};
    open();
    EXPECT_EQ(find<MidtermText>("precheck.row.screens.title")->text(),
              QStringLiteral("2 screens connected"));
    EXPECT_FALSE(lockButton()->isTappable());
    save("precheck-two-screens.png");

    bridge.report = FakePrecheckBridge::ready();
    // Kept to compare identity after the next check: the row must be the same widget with new
    // text, not a replacement.
    PrecheckRowView *screensRow = screen->rowView(QStringLiteral("screens"));
    time.advance(2s);
    // Updated in place: the same row widget now reads one screen.
    EXPECT_EQ(screen->rowView(QStringLiteral("screens")), screensRow);
    EXPECT_EQ(find<MidtermText>("precheck.row.screens.title")->text(),
              QStringLiteral("One screen"));
    EXPECT_TRUE(lockButton()->isTappable());
}

// Follows one close from click to result. The click merely marks the row; the close itself waits
// for a zero-delay timer, so the label can change before the blocking call begins.
TEST_F(PrecheckScreenTest, ListsAProgramAndClosesIt) {
    PrecheckReport busy;
    busy.displays = 1;
    busy.apps = {FakePrecheckBridge::app("discord", "Discord", true),
                 FakePrecheckBridge::app("obs", "OBS Studio", false),
                 FakePrecheckBridge::app("zoom", "Zoom", true)};
    bridge.report = busy;
    bridge.batteryStatus = BatteryStatus{.percent = 18, .charging = false, .hasBattery = true};
    // Makes the fake behave like a real close by dropping the program from the report, so the
    // check that follows no longer lists it.
    bridge.onClose = [this](const std::string &exe) {
        auto &apps = bridge.report->apps;
        apps.erase(std::remove_if(apps.begin(), apps.end(),
                                  [&](const BlockedApp &app) { return app.exe == exe; }),
                   apps.end());
    };
    open();
    EXPECT_EQ(rowIds(),
              (std::vector<QString>{"screens", "app:discord", "app:obs", "app:zoom", "battery"}));
    EXPECT_EQ(find<MidtermText>("precheck.row.app:obs.hint")->text(),
              QStringLiteral("Close OBS Studio from the system tray, then come back."));
    // A program that can't be closed from here still has the button in its row, but hidden.
    EXPECT_FALSE(find<MidtermButton>("precheck.row.app:obs.close")->isVisible());
    save("precheck-programs.png");

    MidtermButton *close = find<MidtermButton>("precheck.row.app:discord.close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->accessibleName(), QStringLiteral("Close Discord"));
    QTest::mouseClick(close, Qt::LeftButton);
    // "Closing…" is up, on that row only, before the blocking close runs.
    EXPECT_EQ(close->text(), QStringLiteral("Closing…"));
    EXPECT_FALSE(close->isTappable());
    EXPECT_TRUE(find<MidtermButton>("precheck.row.app:zoom.close")->isTappable());
    EXPECT_TRUE(bridge.closed.empty());
    save("precheck-closing.png");

    const std::size_t checksBefore = bridge.prechecks.size();
    // Advancing by nothing fires the timer queued by the click. The Discord row is removed during
    // this step, so the button pointer taken above must not be used afterwards.
    time.advance(0ms);
    EXPECT_EQ(bridge.closed, std::vector<std::string>{"discord"});
    // Checked again at once: the closed program's row is gone.
    EXPECT_EQ(bridge.prechecks.size(), checksBefore + 1);
    EXPECT_EQ(rowIds(), (std::vector<QString>{"screens", "app:obs", "app:zoom", "battery"}));
    EXPECT_EQ(find<MidtermButton>("precheck.row.app:discord.close"), nullptr);
}

// No close hook is set, so the program is still listed in the check after the close. The page
// shows no error and simply offers Close again.
TEST_F(PrecheckScreenTest, AFailedCloseIsSilent) {
    PrecheckReport busy;
    busy.displays = 1;
    busy.apps = {FakePrecheckBridge::app("zoom", "Zoom", true)};
    bridge.report = busy;
    open();
    // The program stays listed: the fake's close leaves the report alone.
    screen->closeApp("zoom");
    time.advance(0ms);
    EXPECT_EQ(bridge.closed, std::vector<std::string>{"zoom"});
    EXPECT_FALSE(errorText()->isVisible());
    EXPECT_EQ(find<MidtermButton>("precheck.row.app:zoom.close")->text(), QStringLiteral("Close"));
}

// A failed check adds a sentence but leaves the rows alone, for the report and the battery alike:
// the last 60% reading stays on display. The next good check removes the sentence and brings the
// rows up to date.
TEST_F(PrecheckScreenTest, AFailedCheckKeepsTheLastReportUntilAGoodOneClearsTheSentence) {
    bridge.report = FakePrecheckBridge::ready();
    bridge.batteryStatus = BatteryStatus{.percent = 60, .charging = true, .hasBattery = true};
    open();
    // An empty report makes the next pre-check fail, and the flag below does the same for the
    // battery reading.
    bridge.report.reset();
    bridge.batteryFails = true;
    time.advance(2s);
    EXPECT_EQ(errorText()->text(), kCheckFailed);
    EXPECT_EQ(rowIds(), (std::vector<QString>{"screens", "apps", "battery"}));
    EXPECT_EQ(find<MidtermText>("precheck.row.battery.title")->text(),
              QStringLiteral("Battery 60%, charging"));
    save("precheck-check-failed.png");

    bridge.report = FakePrecheckBridge::ready();
    bridge.batteryFails = false;
    bridge.batteryStatus =
        BatteryStatus{.percent = std::nullopt, .charging = false, .hasBattery = false};
    time.advance(2s);
    EXPECT_FALSE(errorText()->isVisible());
    // A desktop without a battery has no battery row.
    EXPECT_EQ(rowIds(), (std::vector<QString>{"screens", "apps"}));
}

// Goes through a refused attempt and then a successful one on a single page, with the resume
// wording. A lock error differs from a check error: good checks leave it standing and a new
// attempt removes it.
TEST_F(PrecheckScreenTest, LockingDisablesBothButtonsAndALockFailureStaysUntilTheNextTry) {
    bridge.report = FakePrecheckBridge::ready();
    open(/*resume=*/true);
    EXPECT_EQ(find<MidtermText>("precheck.title")->text(), QStringLiteral("Resume your midterm"));
    EXPECT_EQ(lockButton()->text(), QStringLiteral("Lock and resume"));
    QTest::keyClick(lockButton(), Qt::Key_Return);
    EXPECT_EQ(locks, 1);
    EXPECT_TRUE(screen->isLocking());
    EXPECT_EQ(lockButton()->text(), QStringLiteral("Locking…"));
    EXPECT_FALSE(lockButton()->isTappable());
    EXPECT_FALSE(backButton()->isTappable());
    save("precheck-locking.png");
    // Asking again while an attempt is pending does nothing, so the count stays at 1.
    screen->lock();
    EXPECT_EQ(locks, 1);

    finishLock(std::make_exception_ptr(ProofRefused("no key")));
    EXPECT_FALSE(screen->isLocking());
    const QString refused = QStringLiteral(
        "The app could not prove it is locked down. Restart the Quorlan app and try again.");
    EXPECT_EQ(errorText()->text(), refused);
    EXPECT_TRUE(lockButton()->isTappable());
    EXPECT_TRUE(backButton()->isTappable());
    // Good checks do not clear a lock failure.
    time.advance(4s);
    EXPECT_EQ(errorText()->text(), refused);
    save("precheck-lock-failed.png");

    QTest::mouseClick(lockButton(), Qt::LeftButton);
    EXPECT_EQ(locks, 2);
    // Already hidden while the second attempt is still waiting for its answer, so it is the new
    // try that clears it and not its success.
    EXPECT_FALSE(errorText()->isVisible());
    finishLock();
    EXPECT_FALSE(screen->isLocking());
    EXPECT_FALSE(errorText()->isVisible());

    QTest::mouseClick(backButton(), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
}

// This kind of failure carries a report of its own, and the page shows that in place of an error
// sentence. The clock is not advanced after the refusal, so the three screens can't have come from
// a regular check, whose report is still clean.
TEST_F(PrecheckScreenTest, ALockRefusedByThePrecheckShowsItsReportAndNoSentence) {
    bridge.report = FakePrecheckBridge::ready();
    open();
    screen->lock();
    PrecheckReport refused;
    refused.displays = 3;
    refused.vm = true;
    finishLock(std::make_exception_ptr(PrecheckFailed(refused, "{}")));
    EXPECT_EQ(rowIds(), (std::vector<QString>{"screens", "vm", "apps"}));
    EXPECT_EQ(find<MidtermText>("precheck.row.screens.title")->text(),
              QStringLiteral("3 screens connected"));
    EXPECT_FALSE(errorText()->isVisible());
    // The refused report also takes the lock away again, although the last regular check had
    // allowed it.
    EXPECT_FALSE(lockButton()->isTappable());
}

// The page is destroyed while its lock coroutine is suspended, and the answer arrives afterwards.
// The completion outlives the page because the fixture holds it too.
TEST_F(PrecheckScreenTest, APageGoneWhileLockingIgnoresTheAnswer) {
    bridge.report = FakePrecheckBridge::ready();
    open();
    screen->lock();
    screen.reset();
    finishLock(std::make_exception_ptr(ProofRefused("late")));
    SUCCEED(); // Only the sanitizers can fail this: nothing touches the gone page.
}

TEST_F(PrecheckScreenTest, ThePracticeCopyAndItsLooseCheck) {
    bridge.report = FakePrecheckBridge::ready();
    bridge.batteryStatus = BatteryStatus{.percent = 92, .charging = false, .hasBattery = true};
    open(false, PrecheckCopy::practiceTest(), /*strict=*/false);
    // The loose check reaches the bridge as false, where the midterm's check in the first test
    // passes true.
    EXPECT_EQ(bridge.prechecks, std::vector<bool>{false});
    // The practice copy also changes the label of the way back, not just the wording of the rows.
    EXPECT_EQ(backButton()->text(), QStringLiteral("Back to Home"));
    EXPECT_EQ(find<MidtermText>("precheck.row.apps.title")->text(),
              QStringLiteral("No chat or screen-sharing apps open"));
    save("precheck-practice-ready.png");
}

} // namespace
} // namespace quorlan
