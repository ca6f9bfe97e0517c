/*
 * Feeds the runner's toast list from an exam session. Each notice gets a tone or is dropped, and
 * each change of the remaining time is checked against three thresholds whose banners show at most
 * once until the record of shown thresholds is cleared. Report outcomes skip both paths and always
 * make a toast.
 */
#include "exam/runner/runner_toast_feed.h"

#include "exam/engine/session/exam_notice.h"
#include "exam/engine/session/exam_session.h"

namespace quorlan::sitting {

std::optional<ToastTone> toastToneFor(ExamNoticeKind kind) {
    switch (kind) {
    case ExamNoticeKind::reconnecting:
    case ExamNoticeKind::savedOffline:
    case ExamNoticeKind::pauseNeedsConnection:
        return ToastTone::neutral;
    case ExamNoticeKind::reconnected:
        return ToastTone::success;
    case ExamNoticeKind::timeUp:
    case ExamNoticeKind::reportSent:
    case ExamNoticeKind::reportQueued:
    case ExamNoticeKind::reportDeduped:
        return std::nullopt;
    }
    return std::nullopt;
}

// The bounds are tested from the smallest up, so the tightest one wins: 300 s and 61 s both give
// the 300 banner, 60 s gives the 60 banner. Ranges rather than exact matches mean a tick that
// jumps from 301 to 299 still finds its banner.
std::optional<RemainingBanner> remainingBannerFor(std::chrono::seconds remaining) {
    const auto seconds = remaining.count();
    if (seconds <= 0)
        return RemainingBanner{QStringLiteral("Time’s up — submitting this module…"), 0};
    if (seconds <= 60)
        return RemainingBanner{QStringLiteral("1 minute remaining in this module."), 60};
    if (seconds <= 300)
        return RemainingBanner{QStringLiteral("5 minutes remaining in this module."), 300};
    return std::nullopt;
}

RunnerToastFeed::RunnerToastFeed(ExamSession &session, RunnerToasts &toasts, QObject *parent)
    : QObject(parent)
    , session_(session)
    , toasts_(toasts) {
    connect(&session, &ExamSession::noticed, this, &RunnerToastFeed::onNotice);
    connect(&session.remainingTime(), &ValueNotifierBase::changed, this,
            &RunnerToastFeed::checkRemaining);
}

void RunnerToastFeed::checkRemaining() {
    // Must come before the insert below, so that a time seen in another phase doesn't use up a
    // threshold.
    const ExamPhase phase = session_.phase();
    if (phase != ExamPhase::running && phase != ExamPhase::review)
        return;
    const auto banner = remainingBannerFor(session_.remainingTime().value());
    // The insert both tests and records the threshold: it fails for one already shown, so later
    // ticks in the same range stop here.
    if (!banner || !shownThresholds_.insert(banner->thresholdSeconds).second)
        return;
    toasts_.showBanner(banner->text);
}

void RunnerToastFeed::reportOutcome(const QString &message, bool error) {
    toasts_.show(message, error ? ToastTone::error : ToastTone::success);
}

void RunnerToastFeed::onNotice(const ExamNotice &notice) {
    if (const auto tone = toastToneFor(notice.kind))
        toasts_.show(QString::fromStdString(notice.message), *tone);
}

} // namespace quorlan::sitting
