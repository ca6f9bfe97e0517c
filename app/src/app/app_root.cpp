/*
 * Keeps exactly one page in a stacked layout, chosen from the sign-in status. Each change notice
 * passes through follow(), which compares the wanted page with the current one and calls show()
 * only when they differ.
 */
#include "app/app_root.h"

#include "core/auth/auth_controller.h"
#include "features/services/app_services.h"

#include <QPainter>
#include <QStackedLayout>

namespace quorlan {

AppRoot::AppRoot(AppServices &services, RootPages pages, const AppRootStyle &style, QWidget *parent)
    : QWidget(parent)
    , services_(services)
    , pages_(std::move(pages))
    , style_(style)
    , stack_(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("app.root"));
    stack_->setContentsMargins(0, 0, 0, 0);
    connect(services_.auth, &AuthController::changed, this, &AppRoot::follow);
    // The first page is chosen directly, without waiting for a change notice.
    show(pageFor());
}

AppRoot::Page AppRoot::pageFor() const {
    switch (services_.auth->status()) {
    case AuthStatus::starting:
        return Page::starting;
    case AuthStatus::signedIn:
        return Page::home;
    case AuthStatus::signedOut:
    case AuthStatus::signingIn:
        break;
    }
    // Both states share one page, so going from signedOut to signingIn does not rebuild the form
    // under the user.
    return Page::signIn;
}

void AppRoot::follow() {
    const Page wanted = pageFor();
    if (wanted != page_ || current_ == nullptr)
        show(wanted);
}

void AppRoot::show(Page page) {
    page_ = page;
    QWidget *next = nullptr;
    if (page == Page::signIn && pages_.signIn)
        next = pages_.signIn(services_);
    else if (page == Page::home && pages_.home)
        next = pages_.home(services_);
    if (next == nullptr) {
        // The empty page: the root paints the background behind it.
        next = new QWidget;
        next->setObjectName(QStringLiteral("app.starting"));
    }
    QWidget *previous = current_;
    current_ = next;
    stack_->addWidget(next);
    stack_->setCurrentWidget(next);
    if (previous != nullptr) {
        // The old page leaves after the new one is current, and is deleted on a later turn because
        // its own code may still be running when the status changes.
        stack_->removeWidget(previous);
        previous->deleteLater();
    }
}

void AppRoot::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), style_.background);
}

} // namespace quorlan
