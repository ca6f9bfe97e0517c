// The content island guard on fake time: a host that opens, one that cannot
// start, one that crashes and recovers or stays crashed, and disposal while
// the crash wait runs.
#include "core/async/completion.h"
#include "exam/launch/island_diagnostics.h"
#include "exam/launch/island_guard.h"
#include "fake_island_webview.h"
#include "fake_time.h"
#include "island/fake_island_host.h"
#include "island/unavailable_island_host.h"
#include "island/webview_island_host.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace quorlan::sitting {
namespace {

using namespace std::chrono_literals;
using island::IslandHostState;

// A host the test plays: it crashes and recovers when told, and its open()
// goes ready at once or throws the given text.
class ScriptedIslandHost final : public island::IslandHost {
public:
    // Without an error text open() ends in ready. With one it throws after the state has become
    // loading, and the host stays in that state.
    explicit ScriptedIslandHost(std::optional<std::string> openError)
        : IslandHost(island::IslandKind::content)
        , openError_(std::move(openError)) {}

    // The state changes before the event goes out, so a listener that reads the state on the event
    // already finds crashed.
    void crash(const std::string &reason) {
        setState(IslandHostState::crashed);
        emitEvent(island::IslandEvent::crashedEvent(reason));
    }
    // Recovery is told through the state alone; there is no event for it.
    void recover() { setState(IslandHostState::ready); }
    int opened = 0;
    int disposed = 0;

    QWidget *buildView(QWidget *parent) override { return new QLabel(parent); }
    QCoro::Task<> open() override {
        // Counted before anything can fail, so a failed attempt to open counts too.
        ++opened;
        setState(IslandHostState::loading);
        if (openError_)
            throw std::runtime_error(*openError_);
        setState(IslandHostState::ready);
        co_return;
    }
    void post(std::shared_ptr<const island::IslandMessage>) override {}
    QCoro::Task<> setVisible(bool) override { co_return; }
    QCoro::Task<> focus() override { co_return; }
    QCoro::Task<> releaseFocus() override { co_return; }
    QCoro::Task<std::optional<QByteArray>> capturePreview() override { co_return std::nullopt; }
    QCoro::Task<> dispose() override {
        // Nothing here stops a second call from counting, which is how a test can see that the
        // guard disposes of its host just once.
        ++disposed;
        setState(IslandHostState::disposed);
        closeEvents();
        co_return;
    }

private:
    std::optional<std::string> openError_;
};

enum class Host { fake, unavailable, scripted, scriptedFailing, webviewFailing };
enum class Act { wait, crash, recover, dispose };

// After `after` more time has passed, the act is played, then the flag is
// checked.
struct Step {
    std::chrono::milliseconds after;
    Act act;
    bool unavailable;
};

// One scenario: the host to make, the steps played on it, and what must hold at the end. givenUp
// is compared both with the count in the diagnostics and with the number of changes of the
// unavailable flag.
struct GuardRow {
    const char *label;
    Host host;
    std::vector<Step> steps;
    IslandHostState finalState;
    int crashes;
    int givenUp;
    std::optional<QString> lastProblem;
};

const QString kStayedCrashed = QStringLiteral("the content island stayed crashed");
const QString kRendererGone = QStringLiteral("content island crashed: renderer gone");
// Built from the host's own reason text, so the expectation follows the host if that text changes.
const QString kUnavailableCrash = QStringLiteral("content island crashed: ") +
                                  QString::fromLatin1(island::UnavailableIslandHost::kReason);

TEST(ContentIslandGuardTest, GivesTheIslandUpOnlyWhenItCannotStartOrStaysCrashed) {
    // The grace after a crash is 5 s. For the unavailable host the flag is false at 4999 ms and
    // true 1 ms later. In the row with a second crash, the crashes come at 0 s and 4 s, so the
    // flag is still false at 8.9 s and turns true at 9 s; a timer left over from the first crash
    // would fire at 5 s. In the row with later crashes the flag stays true after a recovery, and
    // the last problem is the later crash because giving up is not recorded again.
    const std::vector<GuardRow> rows = {
        {"fake host opens and stays ready",
         Host::fake,
         {{0ms, Act::wait, false}, {60s, Act::wait, false}},
         IslandHostState::ready,
         0,
         0,
         std::nullopt},
        {"unavailable host is given up 5 s after its crash",
         Host::unavailable,
         {{0ms, Act::wait, false}, {4999ms, Act::wait, false}, {1ms, Act::wait, true}},
         IslandHostState::crashed,
         1,
         1,
         kStayedCrashed},
        {"a crash recovered after 3 s only counts",
         Host::scripted,
         {{0ms, Act::crash, false}, {3s, Act::recover, false}, {10s, Act::wait, false}},
         IslandHostState::ready,
         1,
         0,
         kRendererGone},
        {"a second crash restarts the wait from itself",
         Host::scripted,
         {{0ms, Act::crash, false},
          {3s, Act::recover, false},
          {1s, Act::crash, false},
          {4900ms, Act::wait, false},
          {100ms, Act::wait, true}},
         IslandHostState::crashed,
         2,
         1,
         kStayedCrashed},
        {"later crashes do not give up twice",
         Host::scripted,
         {{0ms, Act::crash, false},
          {5s, Act::wait, true},
          {1s, Act::recover, true},
          {1s, Act::crash, true},
          {10s, Act::wait, true}},
         IslandHostState::crashed,
         2,
         1,
         kRendererGone},
        {"a host whose open throws is given up at once",
         Host::scriptedFailing,
         {{0ms, Act::wait, true}},
         IslandHostState::loading,
         0,
         1,
         QStringLiteral("the content island could not start: no display")},
        {"disposal while the crash wait runs cancels it",
         Host::scripted,
         {{0ms, Act::crash, false}, {2s, Act::dispose, false}, {10s, Act::wait, false}},
         IslandHostState::disposed,
         1,
         0,
         kRendererGone},
    };
    for (const GuardRow &row : rows) {
        SCOPED_TRACE(row.label);
        // Each row gets its own clock and diagnostics, so no timer or count carries over from one
        // row to the next.
        test::FakeTime time;
        IslandDiagnostics diagnostics({}, time, time);
        // Set only for the plain scripted host. Rows with another host must not use crash or
        // recover, because those steps go through this pointer.
        ScriptedIslandHost *scripted = nullptr;
        int made = 0;
        island::IslandHostMaker maker =
            [&](island::IslandKind kind) -> std::unique_ptr<island::IslandHost> {
            ++made;
            EXPECT_EQ(kind, island::IslandKind::content);
            switch (row.host) {
            case Host::fake:
                return std::make_unique<island::FakeIslandHost>(kind, time);
            case Host::unavailable:
                return std::make_unique<island::UnavailableIslandHost>(kind);
            case Host::scriptedFailing:
                return std::make_unique<ScriptedIslandHost>("no display");
            default: {
                auto host = std::make_unique<ScriptedIslandHost>(std::nullopt);
                scripted = host.get();
                return host;
            }
            }
        };
        auto guard = std::make_unique<ContentIslandGuard>(diagnostics, maker, time);
        int flagChanges = 0;
        // Connected before start(), so a change made while starting is counted as well.
        QObject::connect(&guard->unavailable(), &ValueNotifierBase::changed,
                         [&] { ++flagChanges; });
        guard->start();
        for (const Step &step : row.steps) {
            // Time moves first and the act follows, so a timer due within the step fires before
            // the act. Advancing by 0 ms still runs work that is already due.
            time.advance(step.after);
            switch (step.act) {
            case Act::crash:
                scripted->crash("renderer gone");
                break;
            case Act::recover:
                scripted->recover();
                break;
            case Act::dispose: {
                // Disposal starts with the call, and the scripted host's part never suspends, so
                // its state is already disposed when the flag is checked. The 10 s step after it
                // would let the crash timer fire if it had not been cancelled.
                auto disposing = guard->dispose();
                break;
            }
            case Act::wait:
                break;
            }
            EXPECT_EQ(guard->unavailable().value(), step.unavailable) << step.after.count();
        }
        EXPECT_EQ(made, 1);
        // Reads the host after the last step, also in the row that disposed of the guard, so the
        // guard has to keep the host object until it is destroyed itself.
        EXPECT_EQ(guard->host().state(), row.finalState);
        EXPECT_EQ(diagnostics.crashes(), row.crashes);
        EXPECT_EQ(diagnostics.unavailableCount(), row.givenUp);
        // The flag may change once at most, from false to true. A guard that gave up twice, or
        // took the flag back on recovery, would show here.
        EXPECT_EQ(flagChanges, row.givenUp);
        EXPECT_EQ(diagnostics.lastProblem(), row.lastProblem);
        EXPECT_EQ(diagnostics.lastProblemAt().has_value(), row.lastProblem.has_value());
        if (scripted) {
            // Still 1 after a crash and a recovery: the guard waits for the host to recover and
            // does not open it again itself.
            EXPECT_EQ(scripted->opened, 1);
        }
    }
}

TEST(ContentIslandGuardTest, UnavailableHostRecordsItsCrashReasonFirst) {
    test::FakeTime time;
    IslandDiagnostics diagnostics({}, time, time);
    ContentIslandGuard guard(
        diagnostics,
        [](island::IslandKind kind) {
            return std::make_unique<island::UnavailableIslandHost>(kind);
        },
        time);
    guard.start();
    // Runs what is already due without using up any of the 5 s. That separates the two records:
    // now the host's own reason is the last problem, and only after the grace would the text about
    // staying crashed replace it.
    time.advance(0ms);
    EXPECT_EQ(diagnostics.lastProblem(), kUnavailableCrash);
    EXPECT_TRUE(guard.crashTimerRunning());
    EXPECT_EQ(diagnostics.lastProblemAt(), time.wallNow());
}

TEST(ContentIslandGuardTest, WebviewStartFailureRecordsTheHostProblemThenGivesUp) {
    test::FakeTime time;
    IslandDiagnostics diagnostics({}, time, time);
    // Keeps the view's initialization open until the listener below is connected. Without the hold
    // the failure could be over before the test starts to watch.
    auto held = std::make_shared<Completion<void>>();
    island::IslandHostMaker maker = [&](island::IslandKind kind) {
        return std::make_unique<island::WebviewIslandHost>(
            kind,
            [held] {
                auto view = std::make_unique<island::test::FakeIslandWebview>();
                view->holdInitialize = held;
                view->initializeError = "no GPU process";
                return view;
            },
            time, time);
    };
    ContentIslandGuard guard(diagnostics, maker, time);
    guard.start();
    // Connected after the guard's listener, so it sees what the guard
    // recorded for each problem text.
    std::vector<QString> recorded;
    // The cast is valid because the maker above creates no other kind of host.
    auto &webview = static_cast<island::WebviewIslandHost &>(guard.host());
    QObject::connect(&webview.problem(), &ValueNotifierBase::changed, [&] {
        if (diagnostics.lastProblem())
            recorded.push_back(*diagnostics.lastProblem());
    });
    Outcome<void> release;
    release.setValue();
    // From here the initialization goes on and fails with the text set on the view.
    held->settle(std::move(release));
    // Well short of the 5 s grace, so the flag must come from the failed start and not from the
    // crash timer running out.
    time.advance(1s);
    EXPECT_TRUE(guard.unavailable().value());
    // front() below needs at least one entry, so an empty list has to end the test here.
    ASSERT_FALSE(recorded.empty());
    // The first record is the host's own problem text, word for word. The later message about the
    // failed start replaces it as the last problem, which is why the test collects the records as
    // they come.
    EXPECT_EQ(recorded.front(), webview.problem().value().value_or(QString()));
    EXPECT_TRUE(recorded.front().contains(QStringLiteral("no GPU process")))
        << recorded.front().toStdString();
    ASSERT_TRUE(diagnostics.lastProblem());
    EXPECT_TRUE(diagnostics.lastProblem()->startsWith(
        QStringLiteral("the content island could not start: ")))
        << diagnostics.lastProblem()->toStdString();
    EXPECT_EQ(diagnostics.unavailableCount(), 1);
    // The one failure counts in both places: as a crash of the host and as the island being given
    // up.
    EXPECT_EQ(diagnostics.crashes(), 1);
}

TEST(ContentIslandGuardTest, DisposeOnceDisposesTheHostAndLeavesItReachable) {
    test::FakeTime time;
    IslandDiagnostics diagnostics({}, time, time);
    // The guard owns the host, so this pointer is good until the guard is reset at the end of the
    // test.
    ScriptedIslandHost *host = nullptr;
    auto guard = std::make_unique<ContentIslandGuard>(
        diagnostics,
        [&](island::IslandKind) {
            auto made = std::make_unique<ScriptedIslandHost>(std::nullopt);
            host = made.get();
            return made;
        },
        time);
    guard->start();
    auto first = guard->dispose();
    // Must not reach the host a second time; the host would count 2.
    auto second = guard->dispose();
    EXPECT_TRUE(guard->isDisposed());
    EXPECT_EQ(host->disposed, 1);
    EXPECT_TRUE(guard->unavailable().isDisposed());
    // Operations after disposal do nothing.
    guard->start();
    // Comes after disposal, so it must neither count as a crash nor start the timer. The 10 s that
    // follow are twice the grace and would show a timer that was started.
    host->crash("late");
    time.advance(10s);
    // The flag's value can still be read after its notifier was disposed, and it keeps the value
    // it had.
    EXPECT_FALSE(guard->unavailable().value());
    EXPECT_EQ(diagnostics.crashes(), 0);
    guard.reset();
}

TEST(ContentIslandGuardTest, AHostAlreadyOpenIsNotOpenedAgain) {
    test::FakeTime time;
    IslandDiagnostics diagnostics({}, time, time);
    ScriptedIslandHost *host = nullptr;
    ContentIslandGuard guard(
        diagnostics,
        [&](island::IslandKind) {
            auto made = std::make_unique<ScriptedIslandHost>(std::nullopt);
            host = made.get();
            // The scripted open() never suspends, so the host is already ready when the guard
            // receives it.
            auto opening = host->open();
            return made;
        },
        time);
    guard.start();
    // start() has to notice the ready state and leave the host alone; opening it again would make
    // this 2.
    EXPECT_EQ(host->opened, 1);
    // The guard watches for crashes even when it did not open the host itself, so the usual 5 s
    // lead to giving up.
    host->crash("renderer gone");
    time.advance(5s);
    EXPECT_TRUE(guard.unavailable().value());
}

TEST(ContentIslandGuardTest, AHostAlreadyCrashedAtStartIsGivenUpAfterTheGrace) {
    test::FakeTime time;
    IslandDiagnostics diagnostics({}, time, time);
    ContentIslandGuard guard(
        diagnostics,
        [&](island::IslandKind) {
            auto made = std::make_unique<ScriptedIslandHost>(std::nullopt);
            // The crash event goes out before the guard has the host, so nobody hears it. The
            // guard can learn of the crash only from the host's state when it starts.
            made->crash("renderer gone");
            return made;
        },
        time);
    guard.start();
    EXPECT_TRUE(guard.crashTimerRunning());
    // The clock has not moved since start(), so the full 5 s are counted from there.
    time.advance(5s);
    EXPECT_TRUE(guard.unavailable().value());
    EXPECT_EQ(diagnostics.lastProblem(), kStayedCrashed);
}

} // namespace
} // namespace quorlan::sitting
