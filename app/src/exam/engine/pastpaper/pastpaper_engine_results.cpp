/*
 * Asks the server for an attempt's result until the attempt is completed. Each round of
 * pollResult() ends by publishing the result or by setting a timer for the next round, so the
 * rounds follow one another and never overlap. polling_ stays true between rounds and keeps
 * startPolling() from opening a second chain.
 */
#include "core/api/v1_api.h"
#include "core/async/detached.h"
#include "core/clock/monotonic_clock.h"
#include "core/clock/timer_scheduler.h"
#include "core/http/api_exception.h"
#include "core/models/json_reader.h"
#include "exam/engine/pastpaper/pastpaper_engine.h"
#include "exam/engine/pastpaper/result_poll_cadence.h"

#include <utility>

namespace quorlan {

void PastpaperEngine::startPolling() {
    if (polling_ || result_.value() || isDisposed() || attemptId() == 0)
        return;
    polling_ = true;
    pollStart_ = deps().clock.now();
    startDetached(pollResult(), logFailure("result polling"));
}

void PastpaperEngine::schedulePoll(std::chrono::milliseconds wait) {
    pollTimer_ = deps().timers.schedule(
        wait, [this] { startDetached(pollResult(), logFailure("result polling")); });
}

QCoro::Task<> PastpaperEngine::pollResult() {
    if (isDisposed())
        co_return;
    // The engine can go away while the reply is awaited, so the token is taken first and checked
    // before any member is touched again.
    auto alive = guard_.token();
    std::optional<PastpaperResult> reply;
    bool lostConnection = false;
    try {
        auto call = deps().api.pastpaperResult(attemptId(), loadedHashes());
        reply = co_await std::move(call);
    } catch (const NetworkError &) {
        lostConnection = true;
    } catch (const ApiException &) {
        // Asked again after the usual wait.
    } catch (const JsonFormatError &) {
    } catch (...) {
        // Left set, the flag would make every later startPolling() return at once.
        if (alive)
            polling_ = false;
        throw;
    }
    if (!alive)
        co_return;
    const auto pollingFor = deps().clock.now() - pollStart_.value_or(deps().clock.now());
    // A refusal or an unreadable reply also ends here, but only a lost connection marks the engine
    // offline.
    if (!reply) {
        if (lostConnection)
            markOnline(false);
        schedulePoll(nextResultPoll(deps().timings, std::nullopt, pollingFor));
        co_return;
    }
    markOnline(true);
    if (reply->state == AttemptState::completed) {
        polling_ = false;
        result_.set(std::move(*reply));
        notifyChanged();
        co_return;
    }
    schedulePoll(nextResultPoll(deps().timings, reply->pollAfterMs, pollingFor));
}

} // namespace quorlan
