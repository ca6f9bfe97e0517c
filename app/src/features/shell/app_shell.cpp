/*
 * Assembles the frame around a page: the sidebar on the left, the top bar and the page area on the
 * right. Changes in the home and sign-in controllers arrive through refreshFromHome() and
 * refreshNames(), which read the current state afresh and hand the results to the sidebar and the
 * top bar. A chosen section goes the other way, to the shell controller; the frame's own selection
 * moves only when setSection() is called.
 */
#include "features/shell/app_shell.h"

#include "core/async/detached.h"
#include "core/auth/auth_controller.h"
#include "features/home/home_controller.h"
#include "features/home/midterm_buckets.h"
#include "features/services/app_services.h"
#include "features/shell/account_names.h"
#include "features/shell/shell_controller.h"
#include "features/shell/shell_sidebar.h"
#include "features/shell/shell_style.h"
#include "features/shell/shell_top_bar.h"
#include "features/shell/shell_watermark.h"
#include "features/shell/sign_out.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <qn/toolkit/navigator.h>

namespace quorlan {

AppShell::AppShell(AppServices &services, ShellSection section, std::optional<QString> title,
                   QWidget *body, QWidget *parent)
    : QWidget(parent)
    , services_(services)
    , style_(ShellStyle::standard())
    , section_(section)
    , title_(std::move(title))
    , sidebar_(new ShellSidebar([this](ShellSection chosen) { chooseSection(chosen); },
                                [this] { signOut(); }))
    , topBar_(new ShellTopBar([this] { signOut(); }))
    , watermark_(new ShellWatermark)
    , pageArea_(new QGridLayout) {
    setObjectName(QStringLiteral("shell"));

    pageArea_->setContentsMargins(0, 0, 0, 0);
    pageArea_->addWidget(watermark_, 0, 0);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(topBar_);
    right->addLayout(pageArea_, 1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(sidebar_);
    row->addLayout(right, 1);

    sidebar_->setSelected(section_);
    topBar_->setTitle(shownTitle());
    setBody(body);
    sidebar_->setCompact(isCompact());

    // With this frame as the context object, the connection ends when the frame is destroyed, so
    // the lambda cannot run on a dead one.
    if (services_.home != nullptr)
        connect(services_.home, &HomeController::changed, this, [this] { refreshFromHome(); });
    if (services_.auth != nullptr)
        connect(services_.auth, &AuthController::changed, this, [this] { refreshNames(); });
    // The signals tell only of later changes, so the present state is read once here. This sets
    // the names too.
    refreshFromHome();
}

void AppShell::setSection(ShellSection section) {
    if (section_ == section)
        return;
    section_ = section;
    sidebar_->setSelected(section);
    topBar_->setTitle(shownTitle());
}

void AppShell::setTitle(std::optional<QString> title) {
    title_ = std::move(title);
    topBar_->setTitle(shownTitle());
}

QString AppShell::shownTitle() const {
    // An empty title that was given is still shown as it is; only a missing one falls back to the
    // label.
    return title_.value_or(shellSectionLabel(section_));
}

void AppShell::setBody(QWidget *body) {
    // Without this check, passing the current page again would delete it and then go on using it.
    if (body_ == body)
        return;
    // Deleted on a later turn of the event loop, so a page may be replaced from within one of its
    // own handlers.
    if (body_ != nullptr)
        body_->deleteLater();
    body_ = body;
    if (body_ == nullptr)
        return;
    // The same cell as the watermark, so the two overlap; raise() puts the page on top.
    pageArea_->addWidget(body_, 0, 0);
    body_->raise();
}

bool AppShell::isCompact() const {
    // A frame exactly as wide as the limit counts as wide.
    return width() < style_.compactBelow;
}

void AppShell::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    sidebar_->setCompact(isCompact());
}

void AppShell::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(style_.background));
}

void AppShell::chooseSection(ShellSection section) {
    // A result page open above home closes first; popped routes are deleted
    // on a later turn, so this frame may be one of them.
    if (services_.navigator != nullptr)
        while (services_.navigator->pop()) {
        }
    if (services_.shell != nullptr)
        services_.shell->select(section);
}

void AppShell::signOut() {
    if (services_.auth == nullptr)
        return;
    // Not awaited: this returns while the confirmation may still be open, and a failure that
    // escapes the coroutine ends up in the log.
    startDetached(signOutWithConfirmation(this, *services_.auth), [](std::exception_ptr failure) {
        qWarning("sign-out failed: %s", describeFailure(failure).c_str());
    });
}

void AppShell::refreshFromHome() {
    // Stays 0 without a controller or a home reply, which also resets a count shown earlier.
    int available = 0;
    if (services_.home != nullptr && services_.home->home())
        available =
            static_cast<int>(bucketMidterms(services_.home->home()->midterms).available.size());
    sidebar_->setAvailableMidterms(available);
    // The names come from the home reply as well, so they may have changed with it.
    refreshNames();
}

void AppShell::refreshNames() {
    // Static, so the references below still have an object to refer to when a controller is
    // absent.
    static const std::optional<HomeResponse> noHome;
    static const std::optional<AuthSession> noSession;
    const std::optional<HomeResponse> &home =
        services_.home != nullptr ? services_.home->home() : noHome;
    const std::optional<AuthSession> &session =
        services_.auth != nullptr ? services_.auth->session() : noSession;
    topBar_->setNames(AccountNames::of(home, session));
}

} // namespace quorlan
