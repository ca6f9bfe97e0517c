#pragma once

#include "app/app_routes.h"
#include "app/exit_guard.h"
#include "app/root_pages.h"

#include <QWidget>
#include <memory>

namespace qn {
class Navigator;
}

namespace quorlan {

class AppRoot;
struct AppServices;

// The root of the user interface: the toast host over the update gate over
// the root navigator, whose first route is AppRoot. Hands the navigator and
// the shared routes to the service set, refreshes home when the application
// becomes active again while signed in, and keeps the window open while a
// strict lockdown holds.
class QuorlanApp : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *kRootRoute = "/";

    QuorlanApp(AppServices &services, RootPages pages, ExitGuard::LockQuery locked = {},
               QWidget *parent = nullptr);
    ~QuorlanApp() override;

    qn::Navigator *navigator() const { return navigator_; }
    AppRoot *root() const;
    AppRoutes &routes() { return *routes_; }

    // What the application does when it becomes active again.
    void onResumed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppServices &services_;
    qn::Navigator *navigator_;
    std::unique_ptr<AppRoutes> routes_;
    ExitGuard *exitGuard_;
};

} // namespace quorlan
