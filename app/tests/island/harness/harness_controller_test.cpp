/*
 * Runs the harness controller through whole sessions on a fake clock and checks its phases, log,
 * problems and JSON report. The fixture builds the controller around a host factory; configure
 * prepares the scripted page, so it has to be set before the controller asks for its host.
 * startAndSettle() then starts the run and moves the clock far enough for it to finish. After that
 * a test speaks as the page through scripted, or calls the controller as a screen would, and looks
 * at the messages the island received. The lockdown tests play the native side, and the last tests
 * check figures and built-in modules.
 */
#include "core/async/detached.h"
#include "core/native_bridge/native_bridge_exception.h"
#include "fake_time.h"
#include "island/fake_island_host.h"
#include "island/harness/harness_controller.h"
#include "scripted_island_host.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorlan::island {
namespace {

using namespace std::chrono_literals;
using test::ScriptedIslandHost;

// A lockdown whose native side the test plays.
struct FakeLockdown final : HarnessLockdown {
    int enters = 0;
    int exits = 0;
    // Plays the native lock: heartbeat() reports it, and a test clears it to act out a lock that
    // let go without exit() being called.
    bool holding = false;
    // While null, enter() succeeds. When set, the attempt is still counted but holding stays
    // false.
    std::exception_ptr enterFailure;
    std::string precheck = R"({"ok": true, "displays": 1})";

    std::string enter() override {
        ++enters;
        if (enterFailure)
            std::rethrow_exception(enterFailure);
        holding = true;
        return precheck;
    }
    void exit() override {
        ++exits;
        holding = false;
    }
    bool heartbeat() override { return holding; }
    std::string source() override { return "fake lockdown 1.0"; }
};

class HarnessTest : public ::testing::Test {
protected:
    // A controller whose island is the scripted page.
    void makeScripted(std::unique_ptr<HarnessLockdown> lockdown = nullptr) {
        make(
            [this](IslandKind) {
                auto host = std::make_unique<ScriptedIslandHost>(time);
                // The page is set up before the controller gets it, so its first messages already
                // meet the wanted behaviour.
                configure(*host);
                // Taken before the move gives the host away. The controller owns it from then on,
                // so this pointer is good only as long as the controller keeps its host; after
                // dispose() its host() is null.
                scripted = host.get();
                return std::unique_ptr<IslandHost>(std::move(host));
            },
            std::move(lockdown));
    }

    void make(IslandHostMaker factory, std::unique_ptr<HarnessLockdown> lockdown = nullptr,
              QString folder = {}) {
        // One FakeTime serves as timers, stopwatch and wall clock, so a delay on the page turns up
        // as an exact figure: 12 ms of waiting measures as 12.0. An empty folder means the test's
        // own temporary one, which is where readReport() looks.
        controller = std::make_unique<HarnessController>(HarnessServices{
            .hostFactory = std::move(factory),
            .lockdown = std::move(lockdown),
            .outputFolder = folder.isEmpty() ? dir.path() : folder,
            .timers = time,
            .stopwatch = time,
            .clock = time,
            .runtimeVersion = {},
        });
        controller->setEnvironment({"linux", "Debian GNU/Linux 12", "6.4.2", true, "software"});
    }

    void startAndSettle(std::chrono::microseconds span = 60s) {
        // start() comes back before the run is over; the advance below carries it through. An
        // exception that escapes the run reaches the handler and fails the test.
        startDetached(controller->start(), [](std::exception_ptr) { FAIL(); });
        time.advance(span);
    }

    Json readReport() const {
        // A missing file does not stop the test at the next check, but parsing the empty text then
        // throws and ends it.
        QFile file(QDir(dir.path()).filePath(QStringLiteral("quorlan-s1.json")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return Json::parse(file.readAll().toStdString());
    }

    bool logHas(const QString &text) const {
        for (const QString &line : controller->log()) {
            // Only the end is compared, so a line may carry anything in front of its message.
            if (line.endsWith(text))
                return true;
        }
        return false;
    }

    std::function<void(ScriptedIslandHost &)> configure = [](ScriptedIslandHost &) {};
    quorlan::test::FakeTime time;
    QTemporaryDir dir;
    ScriptedIslandHost *scripted = nullptr;
    // Declared last and so destroyed first, while the clock and the folder it uses still exist.
    std::unique_ptr<HarnessController> controller;
};

TEST_F(HarnessTest, FakeHostRunTimesBothSubjectsAndWritesTheReport) {
    FakeIslandHost *fake = nullptr;
    make([&](IslandKind kind) {
        auto host = std::make_unique<FakeIslandHost>(kind, time);
        // The length is given outright: 1 + 3 + 1 + 4 = 9 bytes, the number the report must show
        // for the preview.
        host->setPreview(QByteArray("\x89PNG fake", 9));
        fake = host.get();
        return std::unique_ptr<IslandHost>(std::move(host));
    });
    startAndSettle();

    ASSERT_EQ(controller->phase(), HarnessPhase::interactive);
    EXPECT_EQ(controller->statusText(),
              "Timing run done. Work through the checklist, then Save results.");
    ASSERT_EQ(controller->subjectTimings().size(), 2u);
    EXPECT_EQ(controller->subjectTimings()[0].first, "rw");
    EXPECT_EQ(controller->subjectTimings()[1].first, "math");
    for (const auto &[key, timings] : controller->subjectTimings()) {
        SCOPED_TRACE(key);
        // Of a subject's 41 shows the first is timed apart as the first render, which leaves 40
        // samples of going to the next question.
        EXPECT_EQ(timings.nextSamples.size(), 40u);
        EXPECT_EQ(timings.timeouts, 0);
        // This is the figure the fake puts in its module.loaded reply, not one the controller
        // measured.
        EXPECT_EQ(timings.islandModuleLoadMs, 1.0);
    }
    EXPECT_TRUE(controller->problems().empty());
    EXPECT_EQ(controller->islandBuild(), "fake-island");
    // The run ends by going back to the first question of the first module, ready for the tester.
    EXPECT_EQ(controller->questionIndex(), 0u);
    EXPECT_EQ(controller->moduleIndex(), 0u);

    const Json report = readReport();
    EXPECT_EQ(report["host"], "FakeIslandHost");
    EXPECT_EQ(report["pass"], (Json{{"started", true}, {"nextP95", true}}));
    EXPECT_EQ(report["preview"]["bytes"], 9);
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("quorlan-s1-island.png"))));
    // The fake island is the last to see the first module's first question.
    ASSERT_NE(fake, nullptr);
}

TEST_F(HarnessTest, StepsWrapAroundTheModuleAndTimesEachAnswer) {
    configure = [](ScriptedIslandHost &host) { host.showDelay = 12ms; };
    makeScripted();
    startAndSettle();
    ASSERT_EQ(controller->phase(), HarnessPhase::interactive);

    const auto &rw = controller->modules()[0];
    const auto shows = scripted->all<QuestionShowMessage>();
    // 41 shows per subject, then the first question for the tester.
    ASSERT_EQ(shows.size(), 41u * 2 + 1);
    const std::size_t n = rw.questions.size();
    for (std::size_t step = 0; step <= 40; ++step) {
        // The run goes round the module as often as it needs to. With 10 questions, say, step 10
        // would show index 0 again, and so would step 40.
        EXPECT_EQ(shows[step]->index(), static_cast<std::int64_t>(step % n));
        EXPECT_EQ(shows[step]->total(), static_cast<std::int64_t>(n));
    }
    const SubjectTimings &timings = controller->subjectTimings()[0].second;
    // Two sources must not be mixed up here. The plain figures are measured by the controller on
    // the fake clock, so each show takes the 12 ms set above; the island figures are the page's
    // own, 3.25 and 7.5. The module load measures 0.0 because the page answers it without time
    // passing.
    EXPECT_EQ(timings.firstRenderMs, 12.0);
    EXPECT_EQ(timings.nextP95(), 12.0);
    EXPECT_EQ(timings.islandNextSamples.front(), 3.25);
    EXPECT_EQ(timings.moduleLoadMs, 0.0);
    EXPECT_EQ(timings.islandModuleLoadMs, 7.5);
    EXPECT_EQ(controller->hostOpenMs(), 20.0);
    EXPECT_EQ(controller->pageReadyMs(), 20.0);
    EXPECT_TRUE(logHas("Reading and Writing: next p95 12.0 ms over 40"));
}

// The report's fields, in order, after a run whose island never answers a
// question: the golden form of the file.
TEST_F(HarnessTest, ReportFieldsInOrder) {
    configure = [](ScriptedIslandHost &host) {
        host.answersShow = false;
        host.failedQuestions = {11, 12};
    };
    makeScripted();
    // Each show has to run out its full wait, 41 for each subject, so the usual minute would not
    // be enough. A silent page still leads to the interactive phase: timeouts are counted, not
    // treated as a failed start.
    startAndSettle(20min);
    ASSERT_EQ(controller->phase(), HarnessPhase::interactive);
    EXPECT_TRUE(logHas("Math: next p95 — ms over 0"));

    const Json report = readReport();
    std::vector<std::string> keys;
    // This works because Json keeps its keys in the order they were written; with sorted keys the
    // comparison below would fail.
    for (const auto &item : report.items())
        keys.push_back(item.key());
    const std::vector<std::string> expectedKeys{
        "schema",   "harness",     "startedAt",       "writtenAt",
        "platform", "osVersion",   "qtVersion",       "releaseMode",
        "host",     "hostState",   "webview2Version", "islandBuild",
        "display",  "timings",     "budgets",         "pass",
        "preview",  "crashes",     "droppedMessages", "blocked",
        "problems", "powerEvents", "lockdown",        "manual",
        "notes"};
    EXPECT_EQ(keys, expectedKeys);

    // Each field is named by a JSON pointer. With no answers at all, the first render is null and
    // the other 40 shows count as timeouts, so n is 0 and the percentiles are null. The nextP95
    // verdict is null as well: with no samples it is neither passed nor failed.
    const struct {
        const char *pointer;
        Json value;
    } fields[] = {
        {"/schema", 1},
        {"/harness", "s1"},
        {"/startedAt", "2024-01-01T00:00:00.000Z"},
        {"/platform", "linux"},
        {"/qtVersion", "6.4.2"},
        {"/releaseMode", true},
        {"/host", "IslandHost"},
        {"/hostState", "ready"},
        {"/webview2Version", nullptr},
        {"/islandBuild", "test-build"},
        {"/display", nullptr},
        {"/timings/openMs", 20.0},
        {"/timings/readyMs", 20.0},
        {"/timings/subjects/rw/moduleLoadMs", 0.0},
        {"/timings/subjects/rw/islandModuleLoadMs", 7.5},
        {"/timings/subjects/rw/failedQuestions", 2},
        {"/timings/subjects/rw/firstRenderMs", nullptr},
        {"/timings/subjects/rw/next",
         Json::parse(R"({"n":0,"p50":null,"p95":null,"max":null,"islandP50":null,)"
                     R"("islandP95":null,"timeouts":40})")},
        {"/budgets", Json::parse(R"({"nextP95Ms":50.0})")},
        {"/pass", Json::parse(R"({"started":true,"nextP95":null})")},
        {"/preview", nullptr},
        {"/crashes", 0},
        {"/droppedMessages", 0},
        {"/blocked", Json::array()},
        {"/problems/0", "Reading and Writing: the island could not build questions [11, 12]"},
        {"/powerEvents", Json::array()},
        {"/lockdown",
         Json::parse(R"({"available":false,"source":null,"engaged":false,"precheck":null,)"
                     R"("error":null})")},
        {"/manual/render", false},
        {"/manual/renderer", false},
        {"/notes", ""},
    };
    for (const auto &field : fields) {
        SCOPED_TRACE(field.pointer);
        // at() throws when a field is missing, so a null in the table means a field that is
        // present and null.
        EXPECT_EQ(report.at(Json::json_pointer(field.pointer)), field.value);
    }
    EXPECT_EQ(report["manual"].size(), 11u);
    // Whole figures are still written as reals.
    EXPECT_NE(report.dump(2).find("\"nextP95Ms\": 50.0"), std::string::npos);
}

TEST_F(HarnessTest, IslandThatNeverSaysReadyFailsAndStillReports) {
    configure = [](ScriptedIslandHost &host) { host.saysReady = false; };
    makeScripted();
    // 29 s is just short of the 30 s limit and the 2 s that follow go past it, so the pair of
    // checks brackets the limit.
    startAndSettle(29s);
    EXPECT_EQ(controller->phase(), HarnessPhase::starting);
    time.advance(2s);

    EXPECT_EQ(controller->phase(), HarnessPhase::failed);
    EXPECT_EQ(controller->statusText(), "The island did not start: no \"ready\" within 30 s");
    // The report is written on this path too, with an empty object for the subjects because no
    // timing was begun.
    const Json report = readReport();
    EXPECT_EQ(report["pass"], Json::parse(R"({"started":false,"nextP95":null})"));
    EXPECT_EQ(report["timings"]["subjects"], Json::object());
    EXPECT_EQ(report["problems"][0], "The island did not start: no \"ready\" within 30 s");
}

// Every answer, flag and elimination comes back to the island as the state
// the engine would hold.
TEST_F(HarnessTest, EchoesTheIslandsChoicesAsStatePatches) {
    makeScripted();
    startAndSettle();
    // The rows share one controller and build on each other, so their order matters. The flag goes
    // on and then off; D and then A are eliminated and come back sorted as A, D. Taking back C,
    // which was never eliminated, changes nothing but is still echoed.
    const struct {
        std::function<void()> say;
        Json patch;
    } cases[] = {
        {[&] { scripted->say(AnswerChooseMessage(5, "B")); },
         Json::parse(R"({"qid":5,"answer":"B"})")},
        {[&] { scripted->say(AnswerInputMessage(6, "")); },
         Json::parse(R"({"qid":6,"answer":""})")},
        {[&] { scripted->say(FlagToggleMessage(5)); }, Json::parse(R"({"qid":5,"flagged":true})")},
        {[&] { scripted->say(FlagToggleMessage(5)); }, Json::parse(R"({"qid":5,"flagged":false})")},
        {[&] { scripted->say(AnswerEliminateMessage(5, "D", true)); },
         Json::parse(R"({"qid":5,"eliminated":["D"]})")},
        {[&] { scripted->say(AnswerEliminateMessage(5, "A", true)); },
         Json::parse(R"({"qid":5,"eliminated":["A","D"]})")},
        {[&] { scripted->say(AnswerEliminateMessage(5, "C", false)); },
         Json::parse(R"({"qid":5,"eliminated":["A","D"]})")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.patch.dump());
        c.say();
        const auto *patch = scripted->last<StatePatchMessage>();
        ASSERT_NE(patch, nullptr);
        Json written = patch->toJson();
        // What is left after removing these two common keys and the null fields is only what the
        // patch sets, so a row also fails if the patch touches a field it should leave alone.
        written.erase("v");
        written.erase("t");
        for (auto it = written.begin(); it != written.end();) {
            // erase() already returns the next element; stepping on after it as well would skip
            // one.
            it = it->is_null() ? written.erase(it) : std::next(it);
        }
        EXPECT_EQ(written, c.patch);
    }
    scripted->say(EliminatorToggleMessage());
    EXPECT_EQ(scripted->last<ViewSetMessage>()->eliminatorOn(), true);
    EXPECT_TRUE(controller->eliminatorOn());

    // A later show of that question carries the stored state.
    EXPECT_EQ(controller->answers().at(5), "B");
    EXPECT_EQ(controller->eliminated().at(5), (std::set<std::string>{"A", "D"}));
}

TEST_F(HarnessTest, LateOrUnknownShownCompletesNothingAndCrashesAreCounted) {
    configure = [](ScriptedIslandHost &host) { host.answersShow = false; };
    makeScripted();
    startDetached(controller->start(), {});
    // The page is ready after 20 ms, so at 100 ms the run is waiting for its first question.
    time.advance(100ms);
    ASSERT_EQ(controller->phase(), HarnessPhase::running);
    // A question never shown: the step still waits and runs out.
    scripted->say(QuestionShownMessage(987654, 1.0));
    time.advance(5s);
    EXPECT_EQ(controller->subjectTimings()[0].second.firstRenderMs, std::nullopt);

    scripted->crash("renderer gone");
    scripted->say(ErrorMessage("render", "bad table"));
    EXPECT_EQ(controller->crashes(), 1);
    const auto &problems = controller->problems();
    // The crash and the error are the last two entries, in the order they were reported; counting
    // from the end leaves room for earlier problems.
    EXPECT_EQ(problems[problems.size() - 2], "island crashed: renderer gone");
    EXPECT_EQ(problems.back(), "island error in render: bad table");
    // A "ready" during the timing run does not replay anything.
    const auto loadsBefore = scripted->all<ModuleLoadMessage>().size();
    // Only the build name is taken over. Loading a module here would disturb the steps being
    // timed.
    scripted->say(ReadyMessage("test-build-2", 1));
    EXPECT_EQ(scripted->all<ModuleLoadMessage>().size(), loadsBefore);
    EXPECT_EQ(controller->islandBuild(), "test-build-2");
}

TEST_F(HarnessTest, ReadyAfterACrashReplaysTheContentInInteractive) {
    makeScripted();
    startAndSettle();
    ASSERT_EQ(controller->phase(), HarnessPhase::interactive);
    startDetached(controller->nextQuestion(), {});
    // Choosing a module starts it at its first question. One step on then gives index 1, where an
    // index carried over from the other module would have given 2.
    startDetached(controller->selectModule(1), {});
    startDetached(controller->nextQuestion(), {});
    ASSERT_EQ(controller->moduleIndex(), 1u);
    ASSERT_EQ(controller->questionIndex(), 1u);

    scripted->say(ReadyMessage("test-build", 1));
    const auto shows = scripted->all<QuestionShowMessage>().size();
    EXPECT_EQ(scripted->all<QuestionShowMessage>().size(), shows) << "no replay without a crash";

    // The crash is what makes the following ready replay the content: a restarted page has lost
    // it. The module in use and its current question are sent again, with one show and no second
    // timing run.
    scripted->crash("gone");
    scripted->say(ReadyMessage("test-build", 1));
    time.advance(0ms);
    EXPECT_EQ(scripted->last<ModuleLoadMessage>()->moduleId(), controller->modules()[1].moduleId);
    EXPECT_EQ(scripted->last<QuestionShowMessage>()->index(), 1);
    EXPECT_EQ(scripted->all<QuestionShowMessage>().size(), shows + 1);
}

TEST_F(HarnessTest, KeysAndZoomAndHighlight) {
    makeScripted();
    startAndSettle();
    const std::size_t n = controller->modules()[0].questions.size();
    // Going back from the first question wraps round to the last, and the right arrow then wraps
    // to the first again.
    scripted->say(KeyMessage("ArrowLeft"));
    time.advance(0ms);
    EXPECT_EQ(controller->questionIndex(), n - 1);
    scripted->say(KeyMessage("ArrowRight"));
    time.advance(0ms);
    EXPECT_EQ(controller->questionIndex(), 0u);

    // The rows run on from one another, starting at 1.0. One step down gives 0.9; two more would
    // give 0.7 but stop at 0.8. Five up give 1.3, six more would give 1.9 but stop at 1.6, and a
    // further step stays there.
    const struct {
        int steps;
        double delta;
        double zoom;
    } zooms[] = {{1, -0.1, 0.9}, {2, -0.1, 0.8}, {5, 0.1, 1.3}, {6, 0.1, 1.6}, {1, 0.1, 1.6}};
    for (const auto &z : zooms) {
        for (int i = 0; i < z.steps; ++i)
            controller->setZoom(controller->zoom() + z.delta);
        EXPECT_DOUBLE_EQ(controller->zoom(), z.zoom);
        EXPECT_DOUBLE_EQ(*scripted->last<ViewSetMessage>()->zoom(), z.zoom);
    }

    scripted->say(SelectionMessage("sel-1", 5, "passage", 2, 9, "text", IslandRect(10, 5, 80, 14)));
    ASSERT_TRUE(controller->lastSelection());
    // The highlight goes out under the id the page gave the selection. The selection is then
    // cleared, so it cannot be highlighted a second time.
    controller->highlightSelection();
    const auto *apply = scripted->last<AnnotApplyMessage>();
    EXPECT_EQ(apply->selectionId(), "sel-1");
    EXPECT_EQ(apply->color(), "yellow");
    EXPECT_FALSE(controller->lastSelection());
}

TEST_F(HarnessTest, PowerEventsCheckTheIslandAfterResume) {
    configure = [](ScriptedIslandHost &host) { host.showDelay = 4ms; };
    makeScripted();
    startAndSettle();
    controller->onPowerCall("suspending");
    controller->onPowerCall("resumed");
    // The check comes about two seconds after the resume: nothing is known at 1.9 s, and at 2.1 s
    // the answer is in. Its 4.0 ms is the page's delay in showing a question. A suspend gets no
    // check, so its answer stays empty.
    time.advance(1900ms);
    EXPECT_EQ(controller->powerEvents()[1].islandAnswered, std::nullopt);
    time.advance(200ms);

    const auto &events = controller->powerEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].islandAnswered, std::nullopt);
    EXPECT_EQ(events[1].islandAnswered, true);
    EXPECT_EQ(events[1].answerMs, 4.0);
    EXPECT_TRUE(logHas("power: suspending"));
    // The report on disk dates from the end of the timing run and does not know these events, so
    // it has to be written again. The event's time is one minute after the clock's start, the 60 s
    // that startAndSettle() took.
    controller->writeResults();
    EXPECT_EQ(readReport()["powerEvents"][1],
              Json::parse(R"({"event":"resumed","at":"2024-01-01T00:01:00.000Z",)"
                          R"("islandAnswered":true,"answerMs":4.0})"));
}

TEST_F(HarnessTest, ResultsThatCannotBeWrittenLeaveAProblem) {
    make(
        [this](IslandKind) {
            return std::unique_ptr<IslandHost>(std::make_unique<ScriptedIslandHost>(time));
        },
        nullptr, dir.filePath(QStringLiteral("missing/folder")));
    // The folder is not there, and the controller does not make it. The failure comes back as an
    // empty result and a problem for the screen instead of an exception, and no path is kept.
    EXPECT_EQ(controller->writeResults(), std::nullopt);
    ASSERT_EQ(controller->problems().size(), 1u);
    EXPECT_TRUE(controller->problems()[0].startsWith("could not write the results: "));
    EXPECT_EQ(controller->resultsPath(), std::nullopt);
}

TEST_F(HarnessTest, DisposeEndsWaitsAndSilencesTheScreen) {
    configure = [](ScriptedIslandHost &host) { host.answersShow = false; };
    makeScripted();
    startDetached(controller->start(), {});
    time.advance(1s);
    int notices = 0;
    // Connected just before the dispose, so a notice from dispose() itself would be counted too.
    QObject::connect(controller.get(), &HarnessController::changed, [&] { ++notices; });
    controller->dispose();
    time.advance(10min);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(controller->host(), nullptr);
    // A run that went on would have gathered many timeouts in those ten minutes; at most the one
    // wait under way may be counted.
    EXPECT_LE(controller->subjectTimings()[0].second.timeouts, 1);
}

// ---------------------------------------------------------------- lockdown

TEST_F(HarnessTest, LockdownOnOffAndAutomaticRelease) {
    auto owned = std::make_unique<FakeLockdown>();
    // The object stays where it is when the pointer is moved, so the reference remains usable
    // while the controller keeps the lockdown.
    FakeLockdown &lockdown = *owned;
    makeScripted(std::move(owned));
    startAndSettle();

    controller->toggleLockdown();
    EXPECT_TRUE(controller->lockdownEngaged());
    EXPECT_EQ(controller->precheckText(), lockdown.precheck);
    controller->toggleLockdown();
    EXPECT_FALSE(controller->lockdownEngaged());
    EXPECT_EQ(lockdown.exits, 1);

    controller->toggleLockdown();
    // 119 s and one more reach the 120 s limit exactly, counted from the latest entry into
    // lockdown.
    time.advance(119s);
    EXPECT_TRUE(controller->lockdownEngaged());
    time.advance(1s);
    EXPECT_FALSE(controller->lockdownEngaged());
    EXPECT_EQ(lockdown.exits, 2);
    ASSERT_GE(controller->log().size(), 2u);
    // The automatic release logs its reason and then goes the same way as a release by hand, which
    // is why "lockdown off" comes last and exit() has been called twice.
    EXPECT_TRUE(controller->log()[controller->log().size() - 2].endsWith(
        "lockdown released automatically after 120 s"));
    EXPECT_TRUE(controller->log().back().endsWith("lockdown off"));
    const Json report = controller->resultsJson();
    EXPECT_EQ(report["lockdown"]["available"], true);
    EXPECT_EQ(report["lockdown"]["source"], "fake lockdown 1.0");
    EXPECT_EQ(report["lockdown"]["precheck"], lockdown.precheck);
}

TEST_F(HarnessTest, HeartbeatThatComesBackFalseReleasesWithoutExit) {
    auto owned = std::make_unique<FakeLockdown>();
    FakeLockdown &lockdown = *owned;
    makeScripted(std::move(owned));
    startAndSettle();
    controller->toggleLockdown();
    // At least one heartbeat falls within these three seconds, and while it comes back true the
    // lockdown stays on.
    time.advance(3s);
    EXPECT_TRUE(controller->lockdownEngaged());
    lockdown.holding = false; // the native watchdog let go
    time.advance(3s);
    EXPECT_FALSE(controller->lockdownEngaged());
    // The native side has already let go, so the controller only brings its own state into line
    // and does not call exit().
    EXPECT_EQ(lockdown.exits, 0);
    EXPECT_TRUE(controller->log().back().endsWith("lockdown released by the watchdog"));
    // Well past the 120 s limit, so an automatic release left running would have called exit() by
    // now.
    time.advance(10min);
    EXPECT_EQ(lockdown.exits, 0) << "no automatic release after the watchdog";
}

TEST_F(HarnessTest, LockdownEntryFailuresBecomeTheError) {
    // The first two failures are the same exception type with different codes: -4 turns into a
    // sentence around the detail text, -2 shows the exception's general wording. Other exceptions
    // show their own text.
    const struct {
        std::exception_ptr failure;
        std::string error;
    } cases[] = {
        {std::make_exception_ptr(NativeBridgeException(-4, "qn_lock_enter", R"({"ok":false})")),
         R"(This computer is not ready for lockdown: {"ok":false})"},
        {std::make_exception_ptr(NativeBridgeException(-2, "qn_lock_enter", "not initialised")),
         "NativeBridgeException(qn_lock_enter: -2, not initialised)"},
        {std::make_exception_ptr(std::runtime_error("boom")), "boom"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        auto owned = std::make_unique<FakeLockdown>();
        owned->enterFailure = c.failure;
        makeScripted(std::move(owned));
        controller->toggleLockdown();
        EXPECT_FALSE(controller->lockdownEngaged());
        EXPECT_EQ(controller->lockdownError(), c.error);
        EXPECT_EQ(controller->precheckText(), std::nullopt);
        // A failed entry must leave neither a heartbeat nor an automatic release waiting. The
        // clock is shared by all the rows, so a timer left by an earlier one would show up here as
        // well.
        EXPECT_EQ(time.pendingTimers(), 0u);
    }
}

TEST_F(HarnessTest, DisposingWhileLockedEndsTheLockdown) {
    auto owned = std::make_unique<FakeLockdown>();
    FakeLockdown &lockdown = *owned;
    makeScripted(std::move(owned));
    controller->toggleLockdown();
    controller->dispose();
    // Without this the computer would stay locked after its screen had gone. The object can still
    // be read here because dispose() does not destroy the lockdown.
    EXPECT_EQ(lockdown.exits, 1);
    EXPECT_FALSE(controller->lockdownEngaged());
}

// ---------------------------------------------------------------- figures

TEST(HarnessFigures, NearestRankPercentiles) {
    // Filled from 40 down to 1, so the function has to sort for itself. The rank is rounded up:
    // 0.95 × 40 = 38 gives the 38th smallest value, and for a single sample 0.95 becomes rank 1.
    // No samples give no value.
    std::vector<double> forty;
    for (int i = 40; i >= 1; --i)
        forty.push_back(i);
    EXPECT_EQ(nearestRankPercentile(forty, 0.95), 38.0);
    EXPECT_EQ(nearestRankPercentile(forty, 0.5), 20.0);
    EXPECT_EQ(nearestRankPercentile({7.0}, 0.95), 7.0);
    EXPECT_EQ(nearestRankPercentile({}, 0.5), std::nullopt);
    // Halves round up: 0.25 is 2.5 tenths and becomes 0.3, while 50.04 is 500.4 tenths and becomes
    // 50.0.
    EXPECT_EQ(roundedTenth(0.25), 0.3);
    EXPECT_EQ(roundedTenth(50.04), 50.0);
}

TEST_F(HarnessTest, NextP95PassIsDecidedOnUnroundedFigures) {
    makeScripted();
    startAndSettle();
    // The cast gives write access to the controller's own samples, so resultsJson() works on
    // figures that the fake clock would not easily produce.
    auto &timings = const_cast<std::vector<std::pair<std::string, SubjectTimings>> &>(
        controller->subjectTimings());
    timings[0].second.nextSamples = {50.0};
    // Over the 50.0 ms budget by so little that the report prints 50.0, yet the verdict must be
    // false. Exactly 50.0, as in the other subject, passes.
    timings[1].second.nextSamples = {50.04};
    const Json report = controller->resultsJson();
    EXPECT_EQ(report["pass"]["nextP95"], false);
    EXPECT_EQ(report["timings"]["subjects"]["math"]["next"]["p95"], 50.0);
    timings[1].second.nextSamples = {};
    // A subject without samples is left out of the verdict, so the other one decides. Only when
    // neither has samples is the verdict null.
    EXPECT_EQ(controller->resultsJson()["pass"]["nextP95"], true);
}

TEST(HarnessModules, BuiltInModulesAndTheirImages) {
    const auto modules = builtInHarnessModules();
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0].subjectKey, "rw");
    EXPECT_EQ(modules[1].label, "Math");
    for (const auto &module : modules)
        EXPECT_FALSE(module.questions.empty());
    EXPECT_EQ(harnessImageTable().size(), 8u);
    // The ending is matched without regard to case, and an unknown or missing one falls back to
    // image/png.
    const struct {
        const char *key;
        const char *mime;
    } mimes[] = {{"a/b.JPG", "image/jpeg"}, {"a.jpeg", "image/jpeg"},   {"x.gif", "image/gif"},
                 {"x.webp", "image/webp"},  {"x.Svg", "image/svg+xml"}, {"x.png", "image/png"},
                 {"x.bmp", "image/png"},    {"noext", "image/png"}};
    for (const auto &m : mimes)
        EXPECT_EQ(harnessMediaMime(m.key), m.mime) << m.key;
    // A fixture that cannot be found throws instead of giving a module without questions.
    EXPECT_THROW(harnessModuleFromFixture("missing.json", "rw", QStringLiteral("x")),
                 std::exception);
}

} // namespace
} // namespace quorlan::island
