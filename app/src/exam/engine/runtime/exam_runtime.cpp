/*
 * Builds the exam engines of one user over a shared store and outbox hub, and shuts them down in
 * order. midterm() and pastpaper() take their dependencies from newDeps() and register the engine
 * through track(), which lets close() find every engine whose writes may still be running. Once
 * close() has begun, no new engine can be made.
 */
#include "exam/engine/runtime/exam_runtime.h"

#include "core/async/timeout.h"
#include "exam/engine/midterm/midterm_engine.h"
#include "exam/engine/pastpaper/pastpaper_engine.h"
#include "exam/engine/store/exam_store.h"

#include <QDebug>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace quorlan {

// Members are built in the order the class declares them. hub_ uses services_ and *store_, so it
// must stay declared after both.
ExamRuntime::ExamRuntime(Services services, std::unique_ptr<ExamStore> store, std::int64_t userId)
    : services_(std::move(services))
    , store_(std::move(store))
    , hub_(services_.api, OutboxClocks{services_.wallClock, services_.clock, services_.timers},
           *store_)
    , userId_(userId) {}

ExamRuntime::~ExamRuntime() = default;

// The check sits here because both factories pass through it before they build an engine.
EngineDeps ExamRuntime::newDeps() {
    if (closed_)
        throw std::logic_error("ExamRuntime for user " + std::to_string(userId_) + " is closed");
    return EngineDeps{.api = services_.api,
                      .store = *store_,
                      .native = services_.native,
                      .clock = services_.clock,
                      .wallClock = services_.wallClock,
                      .timers = services_.timers,
                      .outboxHub = hub_,
                      .fetchMedia = services_.fetchMedia,
                      .timings = EngineTimings{},
                      .newId = newUuidText,
                      .powerEvents = services_.powerEvents};
}

void ExamRuntime::track(std::shared_ptr<ExamEngine> engine) {
    // An engine let go keeps its place while its writes still run, so that
    // close() can wait for them.
    std::erase_if(engines_, [](const std::shared_ptr<ExamEngine> &held) {
        // Runs only when a new engine is tracked, so engineCount() can still include finished
        // engines until then.
        return held->isDisposed() && held->pendingWrites() == 0;
    });
    engines_.push_back(std::move(engine));
}

std::shared_ptr<MidtermEngine> ExamRuntime::midterm(std::int64_t midtermId,
                                                    std::string studentName) {
    auto engine = std::make_shared<MidtermEngine>(newDeps(), midtermId, std::move(studentName));
    track(engine);
    return engine;
}

std::shared_ptr<PastpaperEngine> ExamRuntime::pastpaper(std::int64_t practiceTestId,
                                                        std::string studentName) {
    auto engine =
        std::make_shared<PastpaperEngine>(newDeps(), practiceTestId, std::move(studentName));
    track(engine);
    return engine;
}

QCoro::Task<int> ExamRuntime::resumeOutbox() {
    return hub_.resumePending();
}

QCoro::Task<std::int64_t> ExamRuntime::pendingCount() {
    return store_->countAllUnsent();
}

QCoro::Task<> ExamRuntime::close() {
    if (closed_)
        co_return;
    // Set before the first wait, so a second call made meanwhile returns at once, without waiting
    // for the closing to end.
    closed_ = true;
    // The list is taken whole: the engines stay alive while they are waited for.
    const std::vector<std::shared_ptr<ExamEngine>> engines = std::exchange(engines_, {});
    // The engines are waited for one after another, each with its own limit: three that hang take
    // about 6 s.
    for (const auto &engine : engines) {
        try {
            auto limited = withTimeout(services_.timers, kCloseWait, engine->writesSettled());
            co_await std::move(limited);
        } catch (const std::exception &error) {
            // Abandoned: the store closes anyway.
            qWarning() << "exam runtime: writes left at close:" << error.what();
        }
    }
    // The hub goes before the store, because its senders work on the store's rows.
    auto closingHub = hub_.close();
    co_await std::move(closingHub);
    auto closingStore = store_->close();
    co_await std::move(closingStore);
}

} // namespace quorlan
