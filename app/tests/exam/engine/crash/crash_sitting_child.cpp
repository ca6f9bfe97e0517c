// A practice sitting the crash test kills: it opens the exam store in the
// folder given as its first argument, sits the first module of practice
// test 52 on the built-in backend in real time and works through the
// sitting script (as many steps as its second argument says), until its
// parent kills it. It writes "ready" once the running module is stored,
// then "ack <n>" once step n is.

#include "channels/power_events.h"
#include "core/api/fixtures/fixture_v1_api.h"
#include "core/async/detached.h"
#include "core/clock/qt_timer_scheduler.h"
#include "core/clock/system_clock.h"
#include "core/clock/system_monotonic_clock.h"
#include "exam/engine/outbox/outbox_hub.h"
#include "exam/engine/pastpaper/pastpaper_engine.h"
#include "exam/engine/store/exam_store.h"
#include "fake_lockdown_bridge.h"
#include "fake_sealing_bridge.h"
#include "sitting_script.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <qcoro/qcorotask.h>
#include <qn/toolkit/binary_messenger.h>
#include <string>
#include <unistd.h>

namespace {

using namespace quorlan;
using namespace quorlan::test;
namespace script = sitting_script;

// Straight to the pipe, unbuffered: a line the parent reads is one the
// child finished writing before it was killed.
void say(const std::string &line) {
    const std::string text = line + "\n";
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(STDOUT_FILENO, text.data() + written, text.size() - written);
        if (count <= 0)
            std::_Exit(4);
        written += static_cast<std::size_t>(count);
    }
}

[[noreturn]] void fail(const std::string &why) {
    say("failed " + why);
    std::_Exit(3);
}

void apply(PastpaperEngine &engine, const script::Step &step) {
    if (step.op == JournalOp::answer)
        engine.setAnswer(step.qid, *step.value);
    else
        engine.toggleFlag(step.qid);
}

QCoro::Task<> sit(PastpaperEngine &engine, std::int64_t steps) {
    co_await engine.open();
    co_await engine.start();
    if (engine.phase() != ExamPhase::running || engine.currentModuleId() != script::kModule)
        fail("the first module does not run");
    co_await engine.writesSettled();
    say("ready");
    for (std::int64_t index = 0; index < steps; ++index) {
        const std::int64_t seqBefore = engine.journalSeq();
        apply(engine, script::step(index));
        if (engine.journalSeq() != seqBefore + 1)
            fail("step " + std::to_string(index) + " was not journalled");
        // setAnswer and toggleFlag return before the journal write reaches
        // the store; an answer counts as acknowledged only once it has.
        co_await engine.writesSettled();
        say("ack " + std::to_string(index));
    }
    say("finished");
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        fail("usage: crash_sitting_child <folder> <steps>");
    const std::filesystem::path folder = argv[1];
    const std::int64_t steps = std::stoll(argv[2]);

    SystemClock wall;
    SystemMonotonicClock monotonic;
    QtTimerScheduler timers;
    FixtureV1Api api{wall, timers};
    FakeSealingBridge sealing;
    FakeLockdownBridge lockdown;
    const auto store = ExamStore::open(folder, sealing, script::kUserId);
    OutboxHub hub{api, OutboxClocks{wall, monotonic, timers}, *store};
    qn::MessengerLink link;
    PowerEvents powerEvents{link.app()};
    PastpaperEngine engine{EngineDeps{.api = api,
                                      .store = *store,
                                      .native = lockdown,
                                      .clock = monotonic,
                                      .wallClock = wall,
                                      .timers = timers,
                                      .outboxHub = hub,
                                      .powerEvents = powerEvents},
                           script::kPaper, "Ada"};
    startDetached(sit(engine, steps), [](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            fail(error.what());
        } catch (...) {
            fail("unknown failure");
        }
    });
    // Runs until killed; the parent never lets it end on its own.
    return app.exec();
}
