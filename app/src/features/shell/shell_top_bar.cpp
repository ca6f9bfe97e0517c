/*
 * Lays out title and greeting at the left and the account button at the right, above a line along
 * the bottom edge. Title and names come through separate setters, in either order. Greeting and
 * button stay hidden until setNames() has a name for them.
 */
#include "features/shell/shell_top_bar.h"

#include "features/shell/account_menu_button.h"
#include "features/shell/account_names.h"
#include "features/shell/shell_style.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorlan {

ShellTopBar::ShellTopBar(std::function<void()> onSignOut, QWidget *parent)
    : QWidget(parent)
    , style_(ShellStyle::standard())
    , title_(new StyledLabel(QString(), style_.title))
    , greeting_(new StyledLabel(QString(), style_.greeting))
    , account_(new AccountMenuButton(std::move(onSignOut))) {
    setObjectName(QStringLiteral("shell.topBar"));
    setFixedHeight(static_cast<int>(style_.topBarHeight));
    title_->setObjectName(QStringLiteral("shell.title"));
    title_->setAccessibleDescription(QStringLiteral("heading"));
    greeting_->setObjectName(QStringLiteral("shell.greeting"));

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    // The stretches above and below centre the texts vertically, also when the greeting is hidden
    // and the title stands alone.
    texts->addStretch(1);
    texts->addWidget(title_);
    texts->addWidget(greeting_);
    texts->addStretch(1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(style_.topBarPadding);
    row->addLayout(texts, 1);
    row->addWidget(account_, 0, Qt::AlignVCenter);
    greeting_->hide();
    account_->hide();
}

void ShellTopBar::setTitle(const QString &title) {
    title_->setText(title);
    title_->setAccessibleName(title);
}

void ShellTopBar::setNames(const AccountNames &names) {
    greeting_->setText(QStringLiteral("Welcome back, ") + names.firstName);
    // An empty first name hides the label, so the bare "Welcome back, " set above is not seen.
    greeting_->setVisible(!names.firstName.isEmpty());
    // Judged apart from the first name, so the greeting can show without the button. A missing or
    // empty full name hides the button, which is then not given a new name.
    const bool hasName = names.fullName && !names.fullName->isEmpty();
    if (hasName)
        account_->setFullName(*names.fullName);
    account_->setVisible(hasName);
}

void ShellTopBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(style_.topBarFill));
    painter.setPen(QColor::fromRgba(style_.topBarBorder));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace quorlan
