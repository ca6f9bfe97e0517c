#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace quorlan {

class AccountMenuButton;
struct AccountNames;
struct ShellStyle;

// The frame's top bar (64 high): the page title as a heading with the
// greeting below it on the left, the account button on the right.
class ShellTopBar : public QWidget {
    Q_OBJECT

public:
    explicit ShellTopBar(std::function<void()> onSignOut, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // Greeting and account button follow the names; each hides without one.
    void setNames(const AccountNames &names);

    QLabel *titleLabel() const { return title_; }
    QLabel *greetingLabel() const { return greeting_; }
    AccountMenuButton *accountButton() const { return account_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ShellStyle &style_;
    QLabel *title_;
    QLabel *greeting_;
    AccountMenuButton *account_;
};

} // namespace quorlan
