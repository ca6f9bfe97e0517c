#pragma once

#include "core/clock/qt_timer_scheduler.h"
#include "core/clock/system_clock.h"
#include "core/clock/system_monotonic_clock.h"
#include "island/harness/harness_screen.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qn/toolkit/method_channel.h>

namespace qn {
class Engine;
}

namespace quorlan {
class NativeBridge;
}

namespace quorlan::island {

// The harness run as the whole application: made instead of the normal
// start when the program was given "--s1-harness". It keeps what the harness
// needs for the life of the engine (timers, clocks, the native bridge when
// it loaded, the program's power channel) and puts the harness screen into
// the program's window, the one window the native lockdown guards.
class HarnessLaunch : public QObject {
    Q_OBJECT

public:
    static constexpr const char *kSwitch = "--s1-harness";

    // Whether the application's arguments ask for the harness (exact match).
    static bool requested(const QStringList &arguments);

    // renderer: the renderer start-up chose, for the screen and the report.
    HarnessLaunch(qn::Engine &engine, QString renderer);
    ~HarnessLaunch() override;

    // The scheduler a native bridge is opened with; it outlives the bridge.
    QtTimerScheduler &timers() { return timers_; }
    // The loaded native library, or none: the harness then binds the
    // library's lockdown exports itself, or offers no lockdown.
    void setBridge(std::shared_ptr<NativeBridge> bridge);

    // Builds the harness and makes its screen the engine's root; the screen
    // starts the harness when the window shows it. False, with the reason on
    // standard error, when the harness cannot be built.
    bool show();

    HarnessScreen *screen() const { return screen_; }

private:
    qn::Engine &engine_;
    QString renderer_;
    QtTimerScheduler timers_;
    SystemClock clock_;
    SystemMonotonicClock stopwatch_;
    std::shared_ptr<NativeBridge> bridge_;
    std::optional<qn::MethodChannel> power_;
    QPointer<HarnessScreen> screen_;
};

} // namespace quorlan::island
