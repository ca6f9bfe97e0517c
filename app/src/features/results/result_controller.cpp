/*
 * Drives the phases of one result load. A refresh joins the shared load, whose implementation
 * calls beginLoad, then finishLoad or failLoad; a reply that is still being scored arms a timer
 * that refreshes again. Phase changes go through setPhase, which falls silent once disposed.
 */
#include "features/results/result_controller.h"

#include "core/async/detached.h"
#include "core/clock/timer_scheduler.h"
#include "core/http/api_exception.h"
#include "core/models/wire_text.h"

#include <algorithm>

namespace quorlan {

namespace {

// A 404 gets fixed wording whatever the reply says; otherwise the backend's trimmed detail is
// used, if not blank. Failures that aren't an ApiError end at the update message.
QString failureText(const ApiException &failure) {
    if (const auto *error = dynamic_cast<const ApiError *>(&failure)) {
        if (error->status() == 404) {
            return QStringLiteral("This result isn't available to you.");
        }
        // Kept in a named string because the trimmed view below points into it.
        const std::string given = error->body().detail.value_or("");
        const std::string_view detail = trimWhitespace(given);
        if (!detail.empty()) {
            return QString::fromUtf8(detail.data(), static_cast<qsizetype>(detail.size()));
        }
        return QStringLiteral("Couldn't load this result.");
    }
    return QStringLiteral("Update the Quorlan app to continue.");
}

} // namespace

std::chrono::milliseconds ResultController::pollDelay(std::optional<std::int64_t> pollAfterMs) {
    if (!pollAfterMs) {
        return kDefaultPollDelay;
    }
    // A hint of 500 becomes 1000 and 60000 becomes 10000; zero or a negative hint also gives 1000.
    return std::clamp(std::chrono::milliseconds(*pollAfterMs), kShortestPollDelay,
                      kLongestPollDelay);
}

ResultController::ResultController(V1Api &api, TimerScheduler &scheduler, std::int64_t attemptId,
                                   QObject *parent)
    : QObject(parent)
    , api_(api)
    , scheduler_(scheduler)
    , attemptId_(attemptId)
    , inFlight_([this] { return load(); }) {}

QCoro::Task<> ResultController::refresh() {
    return inFlight_.join();
}

void ResultController::dispose() {
    disposed_ = true;
    pollTimer_.cancel();
    guard_.invalidate();
    disconnect(this, nullptr, nullptr, nullptr);
}

void ResultController::beginLoad() {
    pollTimer_.cancel();
    // A poll over a kept result leaves the phase alone, so the page doesn't flicker back to
    // loading; a retry after offline or failed does show it.
    if (!hasResult() || phase_ == ResultPhase::offline || phase_ == ResultPhase::failed) {
        setPhase(ResultPhase::loading);
    }
}

void ResultController::finishLoad(bool stillScoring, std::optional<std::int64_t> pollAfterMs) {
    // Cleared before the phase is set, since listeners may read the text as soon as changed()
    // fires.
    errorText_.reset();
    if (!stillScoring) {
        setPhase(ResultPhase::ready);
        return;
    }
    setPhase(ResultPhase::scoring);
    // A poll that fails in a way no phase describes has nobody to tell.
    pollTimer_ = scheduler_.schedule(pollDelay(pollAfterMs),
                                     [this] { startDetached(refresh(), FailureHandler{}); });
}

void ResultController::failLoad(const ApiException &failure) {
    if (dynamic_cast<const NetworkError *>(&failure) != nullptr) {
        errorText_.reset();
        setPhase(ResultPhase::offline);
        return;
    }
    errorText_ = failureText(failure);
    setPhase(ResultPhase::failed);
}

// Emits even when the phase is the same, so a repeated scoring reply still notifies listeners.
void ResultController::setPhase(ResultPhase phase) {
    if (disposed_) {
        return;
    }
    phase_ = phase;
    emit changed();
}

} // namespace quorlan
