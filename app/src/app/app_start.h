#pragma once

#include "app/root_pages.h"
#include "core/async/life_guard.h"
#include "core/clock/qt_timer_scheduler.h"
#include "core/clock/system_clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace qn {
class Engine;
}

namespace quorlan {

class ErrorHooks;
class FfiNativeBridge;
class ProgramChannels;
class ServiceSet;

// The normal start, once the native library is loaded: configuration, the
// data folder, the program's channels, the service set, the error hooks,
// the session and the cached home, then the root; the pending launch links
// and the install tasks follow without being waited for. Every step that
// waits is guarded, so the window always gets a page. Owns what it builds
// for the life of the engine.
class AppStart : public QObject {
    Q_OBJECT

public:
    AppStart(qn::Engine &engine, RootPages pages);
    ~AppStart() override;

    QtTimerScheduler &timers() { return timers_; }
    void setBridge(std::shared_ptr<FfiNativeBridge> bridge);

    QCoro::Task<> run();

    // The services, from the moment they are built (tests and benchmarks).
    ServiceSet *services() const { return services_.get(); }

signals:
    // The root (or the page that says why there is none) is in the window.
    void rootShown(QWidget *root);

private:
    QCoro::Task<> runSteps();
    void showRoot(QWidget *root);

    qn::Engine &engine_;
    RootPages pages_;
    QtTimerScheduler timers_;
    SystemClock clock_;
    std::shared_ptr<FfiNativeBridge> bridge_;
    std::unique_ptr<ServiceSet> services_;
    std::unique_ptr<ErrorHooks> hooks_;
    ProgramChannels *channels_ = nullptr;
    QPointer<QWidget> root_;
    QString renderer_;
    LifeGuard guard_;
};

} // namespace quorlan
