// How fast the outbox drains a backlog: 1,000 queued report rows of one
// attempt are sent to a loopback HTTP backend through the real client and
// the real SQLite exam store (each row is marked in flight, sent, and
// removed). The total is printed beside a floor measured in the same run,
// 1,000 bare round trips of the same request to the same server, and their
// ratio. Goal: the drain under 2 s.
#include "core/api/http_v1_api.h"
#include "core/clock/qt_timer_scheduler.h"
#include "core/clock/system_clock.h"
#include "core/clock/system_monotonic_clock.h"
#include "core/http/http_transport.h"
#include "core/http/proxy_resolver.h"
#include "exam/engine/outbox/outbox_hub.h"
#include "exam/engine/store/exam_store.h"
#include "fake_sealing_bridge.h"
#include "loopback_http_server.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quorlan::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Shared by the floor and each drain, so both totals cover the same number of requests and divide
// directly.
constexpr int kRows = 1000;

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Runs the event loop until `done` holds; false after a minute without.
bool runUntil(const std::function<bool()> &done) {
    const auto deadline = Clock::now() + std::chrono::minutes(1);
    // The condition is tested before the deadline, so one that already holds returns true without
    // touching the event loop.
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        // Without WaitForMoreEvents this returns as soon as nothing is pending, so the loop polls
        // instead of sleeping and adds little delay to a timed wait. The 5 ms cap keeps a steady
        // stream of events from holding off the two checks.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Turns an awaited result into a plain return value: the wrapper coroutine fills the optional, and
// the event loop runs until it is filled. T needs no default constructor.
template <class T> T run(QCoro::Task<T> task) {
    std::optional<T> value;
    auto collect = [&]() -> QCoro::Task<> { value.emplace(co_await std::move(task)); };
    // The coroutine reaches `value` and `task` through the closure, so the closure, both locals
    // and this handle have to stay in scope until it has ended.
    auto started = collect();
    runUntil([&] { return value.has_value(); });
    return std::move(*value);
}

// The counterpart of run() for tasks without a result, where a flag marks the end.
void runVoid(QCoro::Task<> task) {
    bool ended = false;
    auto collect = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        ended = true;
    };
    auto started = collect();
    runUntil([&] { return ended; });
}

// Tallies final outcomes only; the sum of the two counters tells the benchmark when the backlog is
// used up.
class CountingListener final : public OutboxListener {
public:
    void onItemSending(const OutboxItem &) override {}
    void onItemSent(const OutboxItem &, const OutboxReply &, std::chrono::microseconds,
                    std::chrono::microseconds) override {
        ++sent;
    }
    void onItemFailed(const OutboxItem &, const ApiException &, OutboxFailure,
                      std::chrono::microseconds, std::chrono::microseconds) override {
        ++failed;
    }
    void refreshPending() override {}

    int sent = 0;
    int failed = 0;
};

// Builds the body for the floor and the drain alike. Indexes 0 to 999 give question ids 1000 to
// 1999, so no two rows of an attempt name the same question.
QuestionReportRequest report(std::int64_t attemptId, int index) {
    QuestionReportRequest request;
    request.questionId = 1000 + index;
    request.message = "typo";
    request.attemptId = attemptId;
    return request;
}

void OutboxDrain(benchmark::State &state) {
    QTemporaryDir folder;
    test::FakeSealingBridge bridge;
    auto store = ExamStore::open(folder.path().toStdString(), bridge, 42);
    SystemClock wall;
    SystemMonotonicClock monotonic;
    QtTimerScheduler timers;
    test::LoopbackHttpServer server;
    server.setHandler([](const test::RecordedRequest &) {
        return test::CannedReply(200, {{"Content-Type", "application/json"}},
                                 R"({"id": 1, "status": "NEW"})");
    });
    ProxyResolver resolver{[](const std::string &) { return std::string("DIRECT"); }, nullptr, wall,
                           timers};
    HttpTransport transport{ApiConfig::fromSetting(server.url().toString().toStdString()), resolver,
                            timers};
    HttpV1Api api{transport, wall};

    // The floor: the same request, one at a time, with no outbox around it.
    const auto floorStart = Clock::now();
    // Measured once, before the hub exists, and kept as the total of all the round trips, not as a
    // mean.
    for (int index = 0; index < kRows; ++index)
        run(api.questionReport(report(1, index), "floor." + std::to_string(index)));
    const double floor = milliseconds(Clock::now() - floorStart);

    OutboxHub hub{api, OutboxClocks{wall, monotonic, timers}, *store};
    std::vector<double> drains;
    std::int64_t attemptId = 100;
    for (auto _ : state) {
        // A fresh attempt per iteration, starting at 101, keeps keys such as "report.101.0" from
        // repeating in the store that all iterations share.
        ++attemptId;
        for (int index = 0; index < kRows; ++index) {
            OutboxItem item{.attemptId = attemptId,
                            .lane = OutboxLane::low,
                            .kind = OutboxKind::report,
                            .idemKey =
                                "report." + std::to_string(attemptId) + "." + std::to_string(index),
                            .payload = report(attemptId, index).toJson()};
            // Each insert is awaited before the clock starts, so queueing is not part of the drain
            // time.
            run(store->enqueue(item));
        }
        CountingListener listener;
        const auto sender = hub.senderFor(attemptId, AttemptKind::pastpaper);
        // Attached before the kick, so that no outcome goes uncounted.
        sender->setListener(&listener);

        const auto start = Clock::now();
        sender->kickAll();
        // Failed rows count towards the end too; otherwise a single failure would hold the wait
        // until the one-minute limit.
        if (!runUntil([&] { return listener.sent + listener.failed == kRows; })) {
            state.SkipWithError("the outbox did not drain");
            break;
        }
        const auto drain = Clock::now() - start;
        if (listener.failed > 0) {
            state.SkipWithError("some rows failed");
            break;
        }
        // The listener is a local of this iteration, so the sender has to let go of its address
        // before the scope ends.
        sender->setListener(nullptr);
        drains.push_back(milliseconds(drain));
        state.SetIterationTime(std::chrono::duration<double>(drain).count());
    }
    // The hub works on the store, so it is closed first.
    runVoid(hub.close());
    runVoid(store->close());
    if (drains.empty())
        return;
    std::sort(drains.begin(), drains.end());
    // With three drains this is index 1, the middle one; an even count would give the upper of the
    // two middle values.
    const double median = drains[drains.size() / 2];
    state.counters["drain_ms"] = median;
    state.counters["floor_ms"] = floor;
    state.counters["drain_over_floor"] = floor > 0 ? median / floor : 0;
    state.counters["goal_ms"] = 2000;
}

// Manual time reports only the span handed to SetIterationTime, which leaves out the thousand
// inserts before each drain.
BENCHMARK(OutboxDrain)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorlan::bench
