#pragma once

#include "core/async/life_guard.h"
#include "core/clock/timer_handle.h"
#include "exam/runner/runner_tools.h"
#include "exam/tools/desmos_status.h"
#include "island/island_event.h"
#include "island/island_host.h"
#include "island/island_host_factory.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <set>
#include <string>

namespace quorlan {
class ExamSession;
class TimerScheduler;
} // namespace quorlan

namespace quorlan::sitting {

// Drives the graphing calculator's island: opens it once, tells the page
// which calculator to show, watches it load, saves the calculator's state
// with the attempt whenever the page reports a change (and hands it back
// when the page starts again), and passes the page's focus and key reports
// on. Listeners hear changed() on every change of status.
//
// Page events are handled one by one on the scheduler's next turn, never
// inside the host's emission, and dropped once the controller is disposed.
// After dispose() every operation does nothing. UI thread only.
class DesmosController : public QObject {
    Q_OBJECT

public:
    using Log = std::function<void(const std::string &category, const std::string &message)>;

    struct Deps {
        // The sitting's session: reads the saved state, receives new ones.
        ExamSession &engine;
        // Called once, with the calculator's island kind.
        island::IslandHostMaker hostFactory;
        // Runs the open time-out and the event turns; must outlive the
        // controller.
        TimerScheduler &timers;
        Log log;
        // Whether the keyboard focus is inside the island, as the page says.
        std::function<void(bool)> onFocus;
        // A key the page passes on, by name.
        std::function<void(const std::string &)> onKey;
    };

    // How long the page has to report that its calculator is ready.
    static constexpr std::chrono::seconds kOpenTimeout{35};

    explicit DesmosController(Deps deps, QObject *parent = nullptr);
    ~DesmosController() override;

    DesmosStatus status() const { return status_; }
    // "graphing" or "scientific".
    const std::string &mode() const { return mode_; }
    // Made by the first open(); kept (disposed) after dispose().
    island::IslandHost *host() const { return host_.get(); }
    bool isDisposed() const { return disposed_; }
    std::int64_t lastRequest() const { return lastRequest_; }
    const std::set<std::int64_t> &pendingRequests() const { return pendingRequests_; }

    // Opens the island on first use; afterwards only switches the mode.
    QCoro::Task<> open(CalculatorTab tab);
    // Switches the page's calculator. Before the page is ready the mode
    // waits for the next "desmos.init".
    void setMode(CalculatorTab tab);
    // Shows or hides the island's view, when there is a host.
    QCoro::Task<> setVisible(bool visible);
    void dispose();

signals:
    void changed();

private:
    void onEvent(const island::IslandEvent &event);
    void drainEvents();
    void handle(const island::IslandEvent &event);
    void handleMessage(const island::IslandMessage &message);
    void post(std::shared_ptr<const island::IslandMessage> message);
    void startLoadTimer();
    void fail();
    void setStatus(DesmosStatus status);
    void log(const std::string &category, const std::string &message) const;

    Deps deps_;
    DesmosStatus status_ = DesmosStatus::idle;
    std::string mode_ = "graphing";
    // Shared with the task that disposes it, which may outlive this.
    std::shared_ptr<island::IslandHost> host_;
    QMetaObject::Connection subscription_;
    TimerHandle loadTimer_;
    std::int64_t lastRequest_ = 0;
    std::set<std::int64_t> pendingRequests_;
    bool disposed_ = false;
    std::deque<island::IslandEvent> events_;
    TimerHandle eventTurn_;
    LifeGuard guard_;
};

} // namespace quorlan::sitting
