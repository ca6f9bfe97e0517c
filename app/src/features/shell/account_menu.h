#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace quorlan {

class ShellNavEntry;
struct ShellStyle;

// The panel the account button opens: the full name in bold (up to two
// lines) and the "Sign out" entry. An accessibility group named "Account
// menu". Escape asks its owner to close it.
class AccountMenu : public QWidget {
    Q_OBJECT

public:
    AccountMenu(std::function<void()> onSignOut, std::function<void()> onEscape,
                QWidget *parent = nullptr);

    void setFullName(const QString &fullName);
    QLabel *nameLabel() const { return name_; }
    ShellNavEntry *signOutEntry() const { return signOut_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    const ShellStyle &style_;
    QLabel *name_;
    ShellNavEntry *signOut_;
    std::function<void()> onEscape_;
};

} // namespace quorlan
