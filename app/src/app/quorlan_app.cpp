/*
 * Assembles the user interface from the inside out: the navigator, an optional wrapper, the toast
 * host and finally this widget's layout. The navigator is put into the shared service struct
 * before the first route is opened, so that pages built from then on find it there, and the
 * destructor takes it out again. Close requests go to the exit guard, and the application's
 * activation leads to a refresh of home.
 */
#include "app/quorlan_app.h"

#include "app/app_root.h"
#include "core/async/detached.h"
#include "core/auth/auth_controller.h"
#include "exam/launch/exam_runtime_host.h"
#include "features/home/home_controller.h"
#include "features/services/app_services.h"
#include "uikit/controls/toast_host.h"

#include <QApplication>
#include <QDebug>
#include <QLocale>
#include <QVBoxLayout>
#include <qn/toolkit/navigator.h>

namespace quorlan {

// `services` is kept by reference and changed here, so it must outlive this widget.
QuorlanApp::QuorlanApp(AppServices &services, RootPages pages, ExitGuard::LockQuery locked,
                       QWidget *parent)
    : QWidget(parent)
    , services_(services)
    , navigator_(new qn::Navigator)
    , exitGuard_(new ExitGuard(std::move(locked), this)) {
    setObjectName(QStringLiteral("app.quorlan"));
    setWindowTitle(QStringLiteral("Quorlan"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // Quitting gives the sittings their last sync, each bounded, first.
    if (sitting::ExamRuntimeHost *host = services_.runtimeHost)
        exitGuard_->setFinalWork([host] { return host->shutdown(); });
    navigator_->setObjectName(QStringLiteral("app.navigator"));
    // The builder keeps its own copy of `pages`, since it can be called after this constructor has
    // returned.
    navigator_->addRoute(QLatin1String(kRootRoute),
                         [this, pages](const QVariant &) { return new AppRoot(services_, pages); });
    services_.navigator = navigator_;
    routes_ = std::make_unique<AppRoutes>(services_, *navigator_, pages);
    navigator_->resetTo(QLatin1String(kRootRoute));

    // The wrapper receives the navigator and returns the widget to show in its place.
    QWidget *around = pages.aroundNavigator ? pages.aroundNavigator(services_, navigator_)
                                            : static_cast<QWidget *>(navigator_);
    auto *toasts = new ToastHost(*services_.toasts, around);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toasts);

    // With this widget as the context, the connection ends when the widget goes.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    onResumed();
            });
}

// The routes go while the navigator they were given still stands, as child widgets are deleted
// later, in the base class's destructor. Clearing the shared pointer keeps the service set from
// popping pages on a deleted navigator at a later sign-out.
QuorlanApp::~QuorlanApp() {
    routes_.reset();
    services_.navigator = nullptr;
}

// Searches the navigator's whole child tree, so the root need not be the page on top. Null when no
// route is open.
AppRoot *QuorlanApp::root() const {
    return navigator_->depth() > 0 ? qobject_cast<AppRoot *>(navigator_->findChild<AppRoot *>())
                                   : nullptr;
}

// Needs both the signedIn status and a session. A failed refresh is only written out as a warning.
void QuorlanApp::onResumed() {
    const AuthController &auth = *services_.auth;
    if (auth.status() != AuthStatus::signedIn || !auth.session())
        return;
    startDetached(services_.home->refresh(), [](std::exception_ptr failure) {
        qWarning().noquote() << "Quorlan home refresh:"
                             << QString::fromStdString(describeFailure(failure));
    });
}

// Runs at every show, so the guard can be given the same window more than once.
void QuorlanApp::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The window is known once the root is shown inside it.
    exitGuard_->watch(window());
}

} // namespace quorlan
