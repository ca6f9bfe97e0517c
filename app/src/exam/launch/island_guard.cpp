/*
 * Watches one content island and decides when it has to be given up. The host's signals lead to
 * two outcomes: crashes and problem texts are noted in the diagnostics, while a failed opening or
 * a crash that outlasts the grace time also raises the unavailable flag. Both ways of giving up
 * meet in one method that acts once. Disposal cuts the signals and the timer first and then lets
 * the host finish on its own.
 */
#include "exam/launch/island_guard.h"

#include "core/async/detached.h"
#include "core/clock/timer_scheduler.h"
#include "exam/launch/island_diagnostics.h"
#include "island/webview_island_host.h"

#include <QDebug>

namespace quorlan::sitting {
namespace {

// Ends the host's life; the shared pointer keeps it until its disposal is
// over, whether or not the guard is still there.
QCoro::Task<> disposeHost(std::shared_ptr<island::IslandHost> host) {
    auto disposing = host->dispose();
    co_await std::move(disposing);
}

void logFailure(std::exception_ptr failure) {
    qWarning().noquote() << "island:" << QString::fromStdString(describeFailure(failure));
}

} // namespace

ContentIslandGuard::ContentIslandGuard(IslandDiagnostics &diagnostics,
                                       const island::IslandHostMaker &makeHost,
                                       TimerScheduler &timers, QObject *parent)
    : QObject(parent)
    , diagnostics_(diagnostics)
    , timers_(timers)
    , host_(makeHost(island::IslandKind::content)) {}

ContentIslandGuard::~ContentIslandGuard() {
    // Only the first part of dispose() touches the guard, and it has run by the time the call
    // returns. The detached task holds just the host, so it may outlast this object.
    if (!disposed_)
        startDetached(dispose(), logFailure);
}

void ContentIslandGuard::start() {
    if (disposed_)
        return;
    // Connected before the host is opened below, so that state changes during the opening are not
    // missed.
    stateListener_ = connect(&host_->stateListenable(), &ValueNotifierBase::changed, this,
                             [this] { onState(); });
    eventSubscription_ =
        connect(host_.get(), &island::IslandHost::eventEmitted, this,
                [this](const island::IslandEvent &event) {
                    if (disposed_ || event.kind() != island::IslandEvent::Kind::crashed)
                        return;
                    diagnostics_.countCrash();
                    diagnostics_.recordProblem(QStringLiteral("content island crashed: ") +
                                               QString::fromStdString(event.reason()));
                });
    // Only the web-view hosts publish a problem text.
    if (auto *webview = qobject_cast<island::WebviewIslandHost *>(host_.get())) {
        problemListener_ = connect(&webview->problem(), &ValueNotifierBase::changed, this,
                                   [this] { onProblem(); });
    }
    if (host_->state() == island::IslandHostState::idle)
        startDetached(openHost(), logFailure);
    else
        // A host handed over already crashed would never change state
        // again, so its wait starts from here.
        onState();
}

QCoro::Task<> ContentIslandGuard::openHost() {
    // The token is taken before the first wait, as the guard may be destroyed while the host
    // opens. After that wait no member may be used until the token has been checked.
    auto alive = guard_.token();
    // Keeps the host while it opens, should the guard go meanwhile.
    const std::shared_ptr<island::IslandHost> host = host_;
    QString failure;
    try {
        auto opening = host->open();
        co_await std::move(opening);
        co_return;
    } catch (const std::exception &error) {
        failure = QString::fromStdString(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (!alive)
        co_return;
    markUnavailable(QStringLiteral("the content island could not start: ") + failure);
}

void ContentIslandGuard::onState() {
    if (disposed_)
        return;
    if (host_->state() == island::IslandHostState::crashed) {
        // A repeated crashed notice does not restart a running wait. A crash at 0 s that has
        // recovered by 3 s drops the timer below; one still there at 5 s gives the island up.
        if (!crashWait_)
            crashWait_ = timers_.schedule(kCrashGrace, [this] { onCrashTimer(); });
    } else {
        crashWait_.reset();
    }
}

void ContentIslandGuard::onCrashTimer() {
    // The schedulers run a callback from a copy, so its handle may go here.
    crashWait_.reset();
    if (host_->state() == island::IslandHostState::crashed)
        markUnavailable(QStringLiteral("the content island stayed crashed"));
}

void ContentIslandGuard::onProblem() {
    auto *webview = qobject_cast<island::WebviewIslandHost *>(host_.get());
    if (disposed_ || !webview)
        return;
    // A problem that was cleared has no value and is not recorded, so the diagnostics keep the
    // earlier text.
    if (const std::optional<QString> &problem = webview->problem().value())
        diagnostics_.recordProblem(*problem);
}

void ContentIslandGuard::markUnavailable(const QString &reason) {
    // A host can fail to open and also stay crashed; whichever is noticed first is counted, the
    // other stops here.
    if (disposed_ || unavailable_.value())
        return;
    diagnostics_.countUnavailable();
    diagnostics_.recordProblem(reason);
    // Raised last, so that a listener already finds the count and the reason in the diagnostics.
    unavailable_.set(true);
}

// A plain function, not a coroutine: the flag, the timer and the connections are dealt with at the
// call, even if the returned task is not awaited yet. A second call gets an empty task that does
// not wait for the first disposal.
QCoro::Task<> ContentIslandGuard::dispose() {
    if (disposed_)
        return []() -> QCoro::Task<> { co_return; }();
    disposed_ = true;
    crashWait_.reset();
    disconnect(stateListener_);
    disconnect(problemListener_);
    disconnect(eventSubscription_);
    unavailable_.dispose();
    return disposeHost(host_);
}

} // namespace quorlan::sitting
