#pragma once

#include "features/shell/shell_section.h"

#include <QWidget>
#include <optional>

class QGridLayout;

namespace quorlan {

struct AppServices;
struct ShellStyle;
class ShellSidebar;
class ShellTopBar;
class ShellWatermark;

// The frame around every signed-in page:
//
//   AppShell(AppServices &services, ShellSection section,
//            std::optional<QString> title, QWidget *body, QWidget *parent)
//
// `section` is the sidebar entry marked selected; `title` the top bar's
// title (the section's label when none); `body` the page, which fills the
// page area over the brand watermark (the frame takes ownership).
// The sidebar is compact (icons, 72 wide) when the frame is narrower than
// 1000 px, wide (272, labels) otherwise. The frame observes the home
// controller (the midterms badge, the names) and the sign-in controller
// (the names) and changes only what changed. Choosing a sidebar entry
// closes every route above the root navigator's first one, then selects
// the section on the shell controller; a page that shows the sections
// follows ShellController::changed and calls setSection. "Sign out" in the
// sidebar or the account menu runs signOutWithConfirmation.
// Uses from the services: auth, home, shell, navigator (each optional).
class AppShell : public QWidget {
    Q_OBJECT

public:
    AppShell(AppServices &services, ShellSection section, std::optional<QString> title,
             QWidget *body, QWidget *parent = nullptr);

    ShellSection section() const { return section_; }
    void setSection(ShellSection section);
    // None: the section's label.
    void setTitle(std::optional<QString> title);
    QString shownTitle() const;

    QWidget *body() const { return body_; }
    // Replaces the page; the previous one is deleted.
    void setBody(QWidget *body);

    bool isCompact() const;
    ShellSidebar *sidebar() const { return sidebar_; }
    ShellTopBar *topBar() const { return topBar_; }
    ShellWatermark *watermark() const { return watermark_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void chooseSection(ShellSection section);
    void signOut();
    void refreshFromHome();
    void refreshNames();

    AppServices &services_;
    const ShellStyle &style_;
    ShellSection section_;
    std::optional<QString> title_;
    ShellSidebar *sidebar_;
    ShellTopBar *topBar_;
    ShellWatermark *watermark_;
    QGridLayout *pageArea_;
    QWidget *body_ = nullptr;
};

} // namespace quorlan
