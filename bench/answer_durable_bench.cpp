// How long a student's answer takes to become durable: from setAnswer on a
// running engine to its journal row committed by the real SQLite exam store
// (the engine's write queue settled). The store runs in WAL mode with
// synchronous = FULL, so a committed row has been written to the
// write-ahead log and the log fsync'ed: it survives a crash of the program
// and a power cut. Sealing goes through the tests' reversible bridge.
//
// Beside it, in the same run, in the same folder and interleaved with the
// answers, two floors: a raw write and fsync of 256 bytes, and a bare SQLite
// commit (a one-row INSERT in a transaction, the store's pragmas, on the
// calling thread). Median and 99th percentile of each, and the ratios of the
// medians. Goal: the answer's median within 2.5x the raw fsync median.
#include "channels/power_events.h"
#include "core/clock/qt_timer_scheduler.h"
#include "core/clock/system_clock.h"
#include "core/clock/system_monotonic_clock.h"
#include "core/store/sqlite_connection.h"
#include "exam/engine/outbox/outbox_hub.h"
#include "exam/engine/store/exam_database.h"
#include "exam/engine/store/exam_store.h"
#include "fake_sealing_bridge.h"
#include "test_engine.h"
#include "unused_v1_api.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <fcntl.h>
#include <memory>
#include <qn/toolkit/binary_messenger.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace quorlan::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kAttempt = 7;
constexpr std::int64_t kModule = 11;
constexpr std::int64_t kQuestion = 101;
constexpr std::array<const char *, 2> kKeys = {"A", "B"};
// The connection opening and the first pages of each file, before timing.
constexpr int kWarmUp = 20;

double microseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

// The value below which the share q of the samples lies (nearest rank).
double percentile(std::vector<double> samples, double q) {
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

// Runs the event loop until the task ends, waking only for events.
void settle(QCoro::Task<> task) {
    QEventLoop loop;
    bool ended = false;
    auto collect = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        ended = true;
        loop.quit();
    };
    auto started = collect();
    if (!ended)
        loop.exec();
}

Question choiceQuestion() {
    Question question;
    question.id = kQuestion;
    question.order = 1;
    question.questionType = "MATH";
    OrderedMap<std::string, QuestionOption> options;
    for (const char *key : kKeys)
        options.insertOrAssign(key, QuestionOption{});
    question.options = std::move(options);
    return question;
}

// 256 bytes rewritten in place and fsync'ed: the disk's own cost of making a
// small write durable.
class RawFsync {
public:
    explicit RawFsync(const std::string &path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {
        bytes_.fill('q');
    }
    ~RawFsync() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RawFsync(const RawFsync &) = delete;
    RawFsync &operator=(const RawFsync &) = delete;

    bool ok() const { return fd_ >= 0; }

    // False when the write or the fsync failed.
    bool once() {
        return ::pwrite(fd_, bytes_.data(), bytes_.size(), 0) ==
                   static_cast<ssize_t>(bytes_.size()) &&
               ::fsync(fd_) == 0;
    }

private:
    int fd_;
    std::array<char, 256> bytes_{};
};

// A one-row INSERT committed on a connection with the exam store's pragmas.
class BareCommit {
public:
    explicit BareCommit(const std::string &path)
        : connection_(SqliteConnection::open(path)) {
        examStorePragmas(*connection_);
        connection_->execute("CREATE TABLE row (id INTEGER PRIMARY KEY, value BLOB NOT NULL)");
    }

    void once() {
        const SqlBlob value(256, 'q');
        connection_->transaction([&](SqliteConnection &connection) {
            connection.execute("INSERT INTO row (value) VALUES (?1)", {value});
        });
    }

private:
    std::unique_ptr<SqliteConnection> connection_;
};

void AnswerToDurable(benchmark::State &state) {
    QTemporaryDir folder;
    const std::string root = folder.path().toStdString();
    test::FakeSealingBridge bridge;
    auto store = ExamStore::open(root, bridge, 42);
    test::UnusedV1Api api;
    SystemClock wall;
    SystemMonotonicClock monotonic;
    QtTimerScheduler timers;
    qn::MessengerLink link;
    PowerEvents powerEvents{link.app()};
    // The engine only journals here; its hub never sends.
    OutboxHub hub{api, OutboxClocks{wall, monotonic, timers}, *store};
    auto engine = std::make_unique<test::TestEngine>(EngineDeps{.api = api,
                                                                .store = *store,
                                                                .native = bridge,
                                                                .clock = monotonic,
                                                                .wallClock = wall,
                                                                .timers = timers,
                                                                .outboxHub = hub,
                                                                .powerEvents = powerEvents},
                                                     ExamKind::pastpaper, "Ada");
    engine->runModule(kAttempt, kModule, {choiceQuestion()});
    RawFsync raw{root + "/floor.bin"};
    BareCommit bare{root + "/floor.sqlite"};
    if (!raw.ok()) {
        state.SkipWithError("the floor file did not open");
        return;
    }

    std::size_t answered = 0;
    const auto answerOnce = [&] {
        const auto start = Clock::now();
        engine->setAnswer(kQuestion, kKeys[answered++ % kKeys.size()]);
        settle(engine->writesSettled());
        return Clock::now() - start;
    };
    settle(engine->writesSettled());
    for (int round = 0; round < kWarmUp; ++round) {
        answerOnce();
        raw.once();
        bare.once();
    }

    std::vector<double> answers;
    std::vector<double> fsyncs;
    std::vector<double> commits;
    bool floorsFailed = false;
    for (auto _ : state) {
        const auto answer = answerOnce();
        answers.push_back(microseconds(answer));
        state.SetIterationTime(std::chrono::duration<double>(answer).count());

        auto start = Clock::now();
        floorsFailed = !raw.once() || floorsFailed;
        fsyncs.push_back(microseconds(Clock::now() - start));
        start = Clock::now();
        bare.once();
        commits.push_back(microseconds(Clock::now() - start));
    }

    const bool writeFailed = engine->problem().value().has_value();
    std::vector<JournalEntry> rows;
    auto readJournal = [&]() -> QCoro::Task<> {
        auto read = store->journalSince(kAttempt, kModule, 0);
        rows = co_await std::move(read);
    };
    settle(readJournal());
    engine->dispose();
    settle(engine->writesSettled());
    engine.reset();
    settle(hub.close());
    settle(store->close());

    if (writeFailed || rows.size() != answered) {
        state.SkipWithError("an answer's journal row was not stored");
        return;
    }
    if (floorsFailed) {
        state.SkipWithError("the raw write or fsync failed");
        return;
    }
    if (answers.empty())
        return;
    const double answerMedian = percentile(answers, 0.5);
    const double fsyncMedian = percentile(fsyncs, 0.5);
    const double commitMedian = percentile(commits, 0.5);
    state.counters["answer_med_us"] = answerMedian;
    state.counters["answer_p99_us"] = percentile(answers, 0.99);
    state.counters["fsync_med_us"] = fsyncMedian;
    state.counters["fsync_p99_us"] = percentile(fsyncs, 0.99);
    state.counters["commit_med_us"] = commitMedian;
    state.counters["commit_p99_us"] = percentile(commits, 0.99);
    state.counters["answer_over_fsync"] = answerMedian / fsyncMedian;
    state.counters["answer_over_commit"] = answerMedian / commitMedian;
    state.counters["commit_over_fsync"] = commitMedian / fsyncMedian;
    state.counters["goal_over_fsync"] = 2.5;
}

BENCHMARK(AnswerToDurable)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorlan::bench
