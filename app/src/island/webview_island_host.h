#pragma once

#include "core/async/life_guard.h"
#include "core/clock/clock.h"
#include "core/clock/timer_handle.h"
#include "core/clock/timer_scheduler.h"
#include "exam/engine/session/value_notifier.h"
#include "island/island_host.h"
#include "island/island_webview.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorlan::island {

// An island whose page runs in a browser view (IslandWebview). It makes a
// view, loads the island's page, waits for the page's "ready", keeps what is
// posted before then, turns the page's raw texts into validated events, and
// restarts the page in a new view after a crash of its browser process, at
// most kCrashLimit times within kCrashWindow. It also keeps the last things
// the island policy refused and its last problem for the diagnostics.
//
// A page that never says "ready" ends in `crashed` with the time-out as its
// problem, so its owner can give the island up instead of showing a blank
// page forever.
class WebviewIslandHost : public IslandHost {
    Q_OBJECT

public:
    using WebviewFactory = std::function<std::unique_ptr<IslandWebview>()>;

    static constexpr std::chrono::seconds kReadyTimeout{15};
    static constexpr int kCrashLimit = 3;
    static constexpr std::chrono::seconds kCrashWindow{60};
    static constexpr std::size_t kQueueLimit = 256;
    static constexpr std::size_t kBlockedHistory = 50;

    // `factory` makes a new view for every start and restart. The scheduler
    // (the ready time-out) and the wall clock (crash times) must outlive the
    // host.
    WebviewIslandHost(IslandKind kind, WebviewFactory factory, TimerScheduler &timers,
                      const Clock &wallClock, QObject *parent = nullptr);
    ~WebviewIslandHost() override;

    // The island's page address and the hosts its resources may come from.
    static QString pageAddress(IslandKind kind);
    static QStringList allowedResourceHosts(IslandKind kind);

    // The last problem: a start failure, the ready time-out, a load error or
    // repeated crashes. Cleared when the page says ready.
    ValueNotifier<std::optional<QString>> &problem() { return problem_; }
    // The last kBlockedHistory refusals, oldest first.
    const std::deque<webview_client::WebviewBlockedEvent> &blockedEvents() const {
        return blocked_;
    }
    // The view in use, or null; webviewChanged() tells of a new one.
    IslandWebview *webview() const { return webview_.get(); }

    QWidget *buildView(QWidget *parent) override;
    // Throws IslandHostStateError unless idle. A start failure is reported
    // through the state, problem() and the events, and thrown on as well.
    QCoro::Task<> open() override;
    // Never throws and never waits. A message for the other island kind, one
    // posted after dispose() or one that cannot be written as JSON (logged)
    // is dropped; before "ready" the last kQueueLimit are kept.
    void post(std::shared_ptr<const IslandMessage> message) override;
    QCoro::Task<> setVisible(bool visible) override;
    QCoro::Task<> focus() override;
    QCoro::Task<> releaseFocus() override;
    QCoro::Task<std::optional<QByteArray>> capturePreview() override;
    QCoro::Task<> dispose() override;

signals:
    void webviewChanged();

protected:
    // The name that state errors give the host.
    virtual QString className() const;

private:
    bool isDisposed() const { return state() == IslandHostState::disposed; }
    // The initialised view, while it is still the one in use.
    IslandWebview *initializedView() const;
    QCoro::Task<> start();
    QCoro::Task<> tearDownView();
    QCoro::Task<> handleCrash(webview_client::WebviewProcessFailure failure);
    void onPageText(const QString &text);
    void onProcessFailure(const webview_client::WebviewProcessFailure &failure);
    void onBlocked(const webview_client::WebviewBlockedEvent &event);
    void onReadyTimeout();
    void send(IslandWebview &view, QString json);

    WebviewFactory factory_;
    TimerScheduler &timers_;
    const Clock &clock_;
    std::unique_ptr<IslandWebview> webview_;
    IslandWebview *initialized_ = nullptr;
    std::vector<QMetaObject::Connection> subscriptions_;
    std::deque<QString> queue_;
    std::deque<Instant> crashes_;
    TimerHandle readyTimer_;
    bool visible_ = true;
    bool restarting_ = false;
    ValueNotifier<std::optional<QString>> problem_;
    std::deque<webview_client::WebviewBlockedEvent> blocked_;
    // Invalidated when the view in use goes: a token tells a step of the
    // start sequence that its view is still current and the host alive.
    LifeGuard viewGuard_;
    LifeGuard guard_;
};

} // namespace quorlan::island
