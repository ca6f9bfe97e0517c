// The graphing calculator's controller: its status through open, time-out,
// failures, crashes and a late ready; the mode it asks the page for; the
// calculator's state saved once per change; the page's other reports; and
// that nothing moves after dispose.
#include "core/async/detached.h"
#include "desmos_test_support.h"
#include "island/unavailable_island_host.h"

#include <gtest/gtest.h>
#include <ostream>

namespace quorlan::sitting {
namespace {

using namespace std::chrono_literals;
using island::DesmosChangedMessage;
using island::DesmosFailedMessage;
using island::DesmosInitMessage;
using island::DesmosModeMessage;
using island::DesmosReadyMessage;
using island::DesmosStateMessage;
using island::ReadyMessage;
using test::DesmosRig;
using test::ScriptedIslandHost;

// The rig's callbacks capture its own address, so a rig that moved would leave them pointing at
// the old object. Returning the constructor call directly builds it in the caller's variable with
// no move.
DesmosRig scriptedRig(bool failOpen = false) {
    return DesmosRig(
        [failOpen](TimerScheduler &) { return std::make_unique<ScriptedIslandHost>(failOpen); });
}

// Starts open() without awaiting it, since a test body is not a coroutine. Tests call
// rig.scripted() straight afterwards, so they rely on the host having been made by the time this
// returns; what the controller has queued still needs settle().
void openNow(DesmosRig &rig, CalculatorTab tab = CalculatorTab::graphing) {
    auto opening = rig.controller->open(tab);
    startDetached(std::move(opening), {});
}

// --- Status, as a table of steps --------------------------------------------

enum class Step {
    pageReady,       // the page's script runs: "ready"
    calculatorReady, // "desmos.ready"
    calculatorFailed,
    crash,
    // The time-out is 35 seconds. 34 seconds stops just short of it and 1 more second reaches it,
    // so the pair pins the limit from both sides.
    wait34s,
    wait1s,
    wait35s,
};

struct StatusCase {
    const char *name;
    // Makes the scripted host's open() throw, as on a machine where no page can start.
    bool failOpen;
    // Each step with the status expected after it.
    std::vector<std::pair<Step, DesmosStatus>> steps;
    // Status once the opening has settled and before the first step. The scripted page says
    // nothing by itself, so this stays at loading unless the open throws.
    DesmosStatus afterOpen = DesmosStatus::loading;
};

// GoogleTest finds this by argument lookup and prints the row's name in its messages instead of
// the struct's raw bytes.
void PrintTo(const StatusCase &row, std::ostream *out) {
    *out << row.name;
}

// Plays one step and lets its effects run. The host must already exist, because scripted() casts
// the rig's host pointer without a check, so openNow() comes first.
void play(DesmosRig &rig, Step step) {
    ScriptedIslandHost &host = rig.scripted();
    switch (step) {
    case Step::pageReady:
        host.page(ReadyMessage("scripted", 1));
        break;
    case Step::calculatorReady:
        host.page(DesmosReadyMessage("1.11"));
        break;
    case Step::calculatorFailed:
        host.page(DesmosFailedMessage("offline"));
        break;
    case Step::crash:
        host.crash("render process gone");
        break;
    case Step::wait34s:
        rig.time.advance(34s);
        break;
    case Step::wait1s:
        rig.time.advance(1s);
        break;
    case Step::wait35s:
        rig.time.advance(35s);
        break;
    }
    // Page events are handled on a later turn, so without this the caller would read the status
    // from before the step. It advances the time by zero, so the waits in a row still add up
    // exactly: 34 s and 1 s make 35 s.
    rig.settle();
}

class DesmosStatusTable : public ::testing::TestWithParam<StatusCase> {};

TEST_P(DesmosStatusTable, FollowsThePage) {
    const StatusCase &row = GetParam();
    DesmosRig rig = scriptedRig(row.failOpen);
    EXPECT_EQ(rig.controller->status(), DesmosStatus::idle);
    openNow(rig);
    rig.settle();
    // Fatal on purpose: the steps' expected statuses make sense only from the right starting
    // point.
    ASSERT_EQ(rig.controller->status(), row.afterOpen);
    int step = 0;
    for (const auto &[action, expected] : row.steps) {
        play(rig, action);
        // Compared as text so that a failure shows the status names rather than enum values.
        EXPECT_EQ(desmosStatusText(rig.controller->status()), desmosStatusText(expected))
            << "after step " << step;
        ++step;
    }
}

// Two rules are easiest to break here. A crash while loading must drop the old timer: 34 s, a
// crash and 34 s more is 68 s in all and still loading, and one further second fails it; a timer
// left over from the opening would fire 1 s into the second wait. And failed is left only by a
// ready from the calculator: a crash in that state neither returns to loading nor starts a timer.
// Once ready, the timer is gone, so 35 s more change nothing.
const StatusCase kStatusCases[] = {
    {"ReadyWhenTheCalculatorSaysSo",
     false,
     {{Step::pageReady, DesmosStatus::loading}, {Step::calculatorReady, DesmosStatus::ready}}},
    {"FailsWhenThirtyFiveSecondsPass",
     false,
     {{Step::wait34s, DesmosStatus::loading}, {Step::wait1s, DesmosStatus::failed}}},
    {"FailsWhenTheHostCannotOpen", true, {}, DesmosStatus::failed},
    {"FailsWhenThePageReportsFailure",
     false,
     {{Step::pageReady, DesmosStatus::loading}, {Step::calculatorFailed, DesmosStatus::failed}}},
    {"FailsFromReadyWhenThePageReportsFailure",
     false,
     {{Step::calculatorReady, DesmosStatus::ready},
      {Step::calculatorFailed, DesmosStatus::failed}}},
    {"LateReadyTurnsFailedBackToReady",
     false,
     {{Step::wait35s, DesmosStatus::failed}, {Step::calculatorReady, DesmosStatus::ready}}},
    {"LateReadyAfterAFailedOpen",
     true,
     {{Step::calculatorReady, DesmosStatus::ready}},
     DesmosStatus::failed},
    {"CrashPutsReadyBackToLoadingAndTimesOutAgain",
     false,
     {{Step::calculatorReady, DesmosStatus::ready},
      {Step::crash, DesmosStatus::loading},
      {Step::wait34s, DesmosStatus::loading},
      {Step::wait1s, DesmosStatus::failed}}},
    {"CrashWhileLoadingStartsTheTimerAgain",
     false,
     {{Step::wait34s, DesmosStatus::loading},
      {Step::crash, DesmosStatus::loading},
      {Step::wait34s, DesmosStatus::loading},
      {Step::wait1s, DesmosStatus::failed}}},
    {"CrashAfterFailingChangesNothing",
     false,
     {{Step::calculatorFailed, DesmosStatus::failed},
      {Step::crash, DesmosStatus::failed},
      {Step::wait35s, DesmosStatus::failed}}},
    {"RestartedPageComesBackReady",
     false,
     {{Step::calculatorReady, DesmosStatus::ready},
      {Step::crash, DesmosStatus::loading},
      {Step::pageReady, DesmosStatus::loading},
      {Step::calculatorReady, DesmosStatus::ready},
      {Step::wait35s, DesmosStatus::ready}}},
};

// The row's name becomes the last part of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Controller, DesmosStatusTable, ::testing::ValuesIn(kStatusCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The status table compares statuses through this text, so two members sharing one text would hide
// a wrong status there.
TEST(DesmosController, StatusTextNamesTheMember) {
    EXPECT_EQ(desmosStatusText(DesmosStatus::idle), "DesmosStatus.idle");
    EXPECT_EQ(desmosStatusText(DesmosStatus::loading), "DesmosStatus.loading");
    EXPECT_EQ(desmosStatusText(DesmosStatus::ready), "DesmosStatus.ready");
    EXPECT_EQ(desmosStatusText(DesmosStatus::failed), "DesmosStatus.failed");
}

// The exception thrown in the host's open() must end inside the controller: it becomes one log
// line, with the exception's text after "open failed: ", and the failed status.
TEST(DesmosController, FailedOpenIsLoggedAndListenersHearEachChangeOnce) {
    DesmosRig rig = scriptedRig(true);
    openNow(rig);
    rig.settle();
    ASSERT_EQ(rig.logs.size(), 1u);
    EXPECT_EQ(rig.logs[0].first, "desmos");
    EXPECT_EQ(rig.logs[0].second, "open failed: no web view runtime");
    EXPECT_EQ(rig.statusChanges, 2); // loading, failed
    // The time-out that would have followed is gone.
    rig.time.advance(40s);
    EXPECT_EQ(rig.statusChanges, 2);
}

// A crash counts as loading, not as failure, because a page may come back from it. A host that
// can't show pages therefore reaches failed only through the time-out.
TEST(DesmosController, HostWithoutPagesCrashesAtOnceThenFailsAfterTheTimeOut) {
    DesmosRig rig([](TimerScheduler &) {
        return std::make_unique<island::UnavailableIslandHost>(island::IslandKind::desmos);
    });
    openNow(rig);
    rig.settle();
    EXPECT_EQ(rig.controller->status(), DesmosStatus::loading);
    ASSERT_FALSE(rig.logs.empty());
    // Only the first log line is checked, so later ones are left open.
    EXPECT_EQ(rig.logs[0].second,
              std::string("crashed: ") + island::UnavailableIslandHost::kReason);
    rig.time.advance(35s);
    EXPECT_EQ(rig.controller->status(), DesmosStatus::failed);
}

// --- The fake island end to end ---------------------------------------------

TEST(DesmosController, FakeIslandGetsTheSavedStateAndBecomesReady) {
    DesmosRig rig = DesmosRig::withFake();
    // Set before opening, because the init message carries the saved state to the page.
    rig.session.desmos = Json{{"expressions", Json::array({"y=x^2"})}};
    openNow(rig);
    // The fake takes its turns from the rig's clock, so nothing has been answered before settle().
    EXPECT_EQ(rig.controller->status(), DesmosStatus::loading);
    rig.settle();
    EXPECT_EQ(rig.controller->status(), DesmosStatus::ready);
    EXPECT_EQ(rig.factoryCalls, 1);
    ASSERT_EQ(rig.fake().posted().size(), 1u);
    // The cast gives null for any other message type, so the check below it also proves which type
    // was sent.
    const auto *init = dynamic_cast<const DesmosInitMessage *>(rig.fake().posted()[0].get());
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->mode(), "graphing");
    EXPECT_EQ(init->state(), rig.session.desmos);
    // The fake keeps the state it was given, which shows that the state reached the page's side as
    // well as the message.
    EXPECT_EQ(rig.fake().desmosState(), rig.session.desmos);
}

TEST(DesmosController, WithoutASavedStateTheInitLeavesItOut) {
    DesmosRig rig = DesmosRig::withFake();
    openNow(rig, CalculatorTab::scientific);
    rig.settle();
    const auto *init = dynamic_cast<const DesmosInitMessage *>(rig.fake().posted().at(0).get());
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->mode(), "scientific");
    EXPECT_FALSE(init->state().has_value());
    // The key must be absent from the JSON, not present with a null value.
    EXPECT_FALSE(init->toJson().contains("state"));
}

// The event is sent from inside the test's own call, yet the status moves only on the next turn.
// Handlers thus don't run in the middle of the host's emit.
TEST(DesmosController, PageEventsWaitForTheirOwnTurn) {
    DesmosRig rig = scriptedRig();
    openNow(rig);
    rig.scripted().page(DesmosReadyMessage("1.11"));
    EXPECT_EQ(rig.controller->status(), DesmosStatus::loading);
    rig.settle();
    EXPECT_EQ(rig.controller->status(), DesmosStatus::ready);
}

// --- Mode ---------------------------------------------------------------------

TEST(DesmosController, ModeWaitsForTheNextInitBeforeReadyAndIsPostedAfter) {
    DesmosRig rig = scriptedRig();
    openNow(rig);
    // The calculator isn't ready, so the mode is only remembered. The page learns it from the
    // init, which is sent in answer to its "ready".
    rig.controller->setMode(CalculatorTab::scientific);
    EXPECT_EQ(rig.controller->mode(), "scientific");
    EXPECT_TRUE(rig.scripted().posted.empty());
    rig.scripted().page(ReadyMessage("scripted", 1));
    rig.settle();
    ASSERT_EQ(rig.scripted().postedTypes(), std::vector<std::string>{"desmos.init"});
    EXPECT_EQ(dynamic_cast<const DesmosInitMessage &>(*rig.scripted().posted[0]).mode(),
              "scientific");
    rig.scripted().page(DesmosReadyMessage("1.11"));
    rig.settle();
    // The mode already in force sends nothing; a switch sends it.
    rig.controller->setMode(CalculatorTab::scientific);
    // Still just the init: the controller compares the new mode with the current one before
    // posting.
    EXPECT_EQ(rig.scripted().posted.size(), 1u);
    rig.controller->setMode(CalculatorTab::graphing);
    ASSERT_EQ(rig.scripted().posted.size(), 2u);
    EXPECT_EQ(dynamic_cast<const DesmosModeMessage &>(*rig.scripted().posted[1]).mode(),
              "graphing");
    // A second open only switches the mode: one host, one opening.
    openNow(rig, CalculatorTab::scientific);
    EXPECT_EQ(rig.factoryCalls, 1);
    EXPECT_EQ(rig.scripted().opens, 1);
    // The init, the switch to graphing and the switch made by the second open.
    EXPECT_EQ(rig.scripted().postedTypes(),
              (std::vector<std::string>{"desmos.init", "desmos.mode", "desmos.mode"}));
}

// Failed is treated like not yet ready. The page never sent its own "ready" here, so no init is
// among the posts either and the list must be empty.
TEST(DesmosController, ModeChangeWhileFailedIsNotPosted) {
    DesmosRig rig = scriptedRig();
    openNow(rig);
    rig.scripted().page(DesmosFailedMessage("offline"));
    rig.settle();
    rig.controller->setMode(CalculatorTab::scientific);
    EXPECT_TRUE(rig.scripted().posted.empty());
}

// --- State saving -------------------------------------------------------------

TEST(DesmosController, EachChangeAsksForTheStateWithItsOwnNumberAndSavesItOnce) {
    DesmosRig rig = scriptedRig();
    openNow(rig);
    // The page's own "ready" is left out, so no init is posted and the list below holds the state
    // requests alone.
    rig.scripted().page(DesmosReadyMessage("1.11"));
    rig.scripted().page(DesmosChangedMessage());
    rig.scripted().page(DesmosChangedMessage());
    rig.settle();
    ASSERT_EQ(rig.scripted().postedTypes(),
              (std::vector<std::string>{"desmos.getState", "desmos.getState"}));
    EXPECT_EQ(dynamic_cast<const island::DesmosGetStateMessage &>(*rig.scripted().posted[0]).req(),
              1);
    EXPECT_EQ(dynamic_cast<const island::DesmosGetStateMessage &>(*rig.scripted().posted[1]).req(),
              2);
    EXPECT_EQ(rig.controller->lastRequest(), 2);
    EXPECT_EQ(rig.controller->pendingRequests(), (std::set<std::int64_t>{1, 2}));
    // The answers come in the order 2, 1, 2, 7. The first two match waiting requests and are saved
    // as they arrive, so the saves are n=2 and then n=1. The second 2 is no longer waiting and 7
    // was never asked for, so both are ignored.
    rig.scripted().page(DesmosStateMessage(2, Json{{"n", 2}}));
    rig.scripted().page(DesmosStateMessage(1, Json{{"n", 1}}));
    rig.scripted().page(DesmosStateMessage(2, Json{{"n", 3}}));
    rig.scripted().page(DesmosStateMessage(7, Json{{"n", 7}}));
    rig.settle();
    ASSERT_EQ(rig.session.desmosSaves.size(), 2u);
    EXPECT_EQ(rig.session.desmosSaves[0], (Json{{"n", 2}}));
    EXPECT_EQ(rig.session.desmosSaves[1], (Json{{"n", 1}}));
    EXPECT_TRUE(rig.controller->pendingRequests().empty());
}

TEST(DesmosController, FakeIslandAnswersAChangeWithTheStateWhichIsSaved) {
    DesmosRig rig = DesmosRig::withFake();
    rig.session.desmos = Json{{"graph", 1}};
    openNow(rig);
    rig.settle();
    // The page reports a change as its text would arrive; the fake answers
    // the request with the state the init gave it.
    const DesmosChangedMessage changed;
    emit rig.fake().eventEmitted(
        island::IslandEvent::fromRaw(island::IslandKind::desmos, changed.encode()));
    // One settle covers the whole round trip: the change, the request, the fake's answer and the
    // save.
    rig.settle();
    // The first post is the init and the second is the request.
    ASSERT_EQ(rig.fake().posted().size(), 2u);
    EXPECT_EQ(dynamic_cast<const island::DesmosGetStateMessage &>(*rig.fake().posted()[1]).req(),
              1);
    ASSERT_EQ(rig.session.desmosSaves.size(), 1u);
    EXPECT_EQ(rig.session.desmosSaves[0], (Json{{"graph", 1}}));
}

// --- The page's other reports ---------------------------------------------------

TEST(DesmosController, FocusKeysErrorsAndDroppedMessagesAreHandedOn) {
    DesmosRig rig = scriptedRig();
    openNow(rig);
    // The calculator hasn't reported ready at this point; these reports are passed on regardless
    // of status.
    rig.scripted().page(island::FocusMessage(true));
    rig.scripted().page(island::KeyMessage("Escape"));
    rig.scripted().page(island::ErrorMessage("calc.js:12", "boom"));
    // A known type without its request number or state. It must be dropped with a log line and
    // must not lead to a save.
    rig.scripted().pageText("{\"v\":1,\"t\":\"desmos.state\"}");
    rig.scripted().page(island::FocusMessage(false));
    rig.settle();
    EXPECT_EQ(rig.focusReports, (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.keys, std::vector<std::string>{"Escape"});
    ASSERT_EQ(rig.logs.size(), 2u);
    // The error's source is joined to the log category, "desmos:" plus "calc.js:12", and the
    // message stays as it was.
    EXPECT_EQ(rig.logs[0], (std::pair<std::string, std::string>{"desmos:calc.js:12", "boom"}));
    EXPECT_EQ(rig.logs[1].first, "desmos");
    // rfind with position 0 tests for a prefix; the reason after it is left open.
    EXPECT_EQ(rig.logs[1].second.rfind("dropped message: ", 0), 0u) << rig.logs[1].second;
    EXPECT_TRUE(rig.session.desmosSaves.empty());
}

// --- Visibility and dispose -------------------------------------------------------

TEST(DesmosController, VisibilityGoesToTheHostOnceThereIsOne) {
    DesmosRig rig = scriptedRig();
    // With no host this call has no effect and isn't kept for later: the list at the end holds
    // just the two calls made after opening.
    auto before = rig.controller->setVisible(true);
    startDetached(std::move(before), {});
    EXPECT_EQ(rig.host, nullptr);
    openNow(rig);
    auto show = rig.controller->setVisible(true);
    startDetached(std::move(show), {});
    auto hide = rig.controller->setVisible(false);
    startDetached(std::move(hide), {});
    EXPECT_EQ(rig.scripted().visibility, (std::vector<bool>{true, false}));
}

TEST(DesmosController, DisposeEndsEverything) {
    DesmosRig rig = scriptedRig();
    openNow(rig);
    rig.scripted().page(DesmosReadyMessage("1.11")); // queued, never handled
    // No settle() comes between the page's message and this call, so the ready is still queued.
    // Dispose must keep it from being handled, which is why the status stays at loading.
    rig.controller->dispose();
    rig.settle();
    EXPECT_TRUE(rig.controller->isDisposed());
    EXPECT_EQ(rig.controller->status(), DesmosStatus::loading);
    // The rig's host is a plain pointer, so these reads need the controller to keep the disposed
    // host object until it is itself destroyed.
    EXPECT_EQ(rig.scripted().disposals, 1);
    EXPECT_EQ(rig.scripted().state(), island::IslandHostState::disposed);
    const int changes = rig.statusChanges;
    // Well past the 35 s time-out, so a timer that outlived dispose would show up as failed.
    rig.time.advance(60s);
    openNow(rig, CalculatorTab::scientific);
    rig.controller->setMode(CalculatorTab::scientific);
    auto show = rig.controller->setVisible(true);
    startDetached(std::move(show), {});
    // A second dispose must not reach the host again; the count stays at 1.
    rig.controller->dispose();
    rig.settle();
    EXPECT_EQ(rig.controller->status(), DesmosStatus::loading);
    EXPECT_EQ(rig.controller->mode(), "graphing");
    EXPECT_EQ(rig.statusChanges, changes);
    EXPECT_EQ(rig.factoryCalls, 1);
    EXPECT_EQ(rig.scripted().disposals, 1);
    EXPECT_TRUE(rig.scripted().visibility.empty());
    EXPECT_TRUE(rig.scripted().posted.empty());
}

// Opening after dispose must not call the factory, and the status doesn't even reach loading.
TEST(DesmosController, DisposeBeforeOpeningMakesNoHost) {
    DesmosRig rig = scriptedRig();
    rig.controller->dispose();
    openNow(rig);
    EXPECT_EQ(rig.factoryCalls, 0);
    EXPECT_EQ(rig.controller->host(), nullptr);
    EXPECT_EQ(rig.controller->status(), DesmosStatus::idle);
}

} // namespace
} // namespace quorlan::sitting
