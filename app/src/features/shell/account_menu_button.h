#pragma once

#include "features/shell/account_menu.h"
#include "uikit/controls/pressable.h"

#include <QPointer>
#include <functional>

namespace quorlan {

struct ShellStyle;

// The top bar's account control, announced as "Your account": the avatar
// with the initials, the full name on one line and a chevron. It opens and
// closes the account menu, hung 8 px below it with right edges aligned, over
// the whole window. The menu closes on a press outside both, on Escape
// (focus back to the button) and when the button leaves the screen.
class AccountMenuButton : public Pressable {
    Q_OBJECT

public:
    AccountMenuButton(std::function<void()> onSignOut, QWidget *parent = nullptr);
    ~AccountMenuButton() override;

    void setFullName(const QString &fullName);
    QString fullName() const { return fullName_; }
    QString initials() const { return initials_; }

    bool isMenuOpen() const;
    void openMenu();
    void closeMenu();
    AccountMenu *menu() const { return menu_; }

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressableState &state) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double nameWidth() const;
    void placeMenu();

    const ShellStyle &style_;
    QString fullName_;
    QString initials_;
    // Owned by the button; parented to the window while shown, so a window
    // torn down first may take it along.
    QPointer<AccountMenu> menu_;
};

} // namespace quorlan
