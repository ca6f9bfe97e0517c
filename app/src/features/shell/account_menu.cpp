/*
 * Builds and paints the panel with the account's name and the sign-out entry. It does not close
 * itself: the entry and Escape call the functions given at construction, and hiding the panel or
 * moving the focus is left to them.
 */
#include "features/shell/account_menu.h"

#include "features/shell/shell_nav_entry.h"
#include "features/shell/shell_style.h"
#include "uikit/theme/styled_label.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorlan {

AccountMenu::AccountMenu(std::function<void()> onSignOut, std::function<void()> onEscape,
                         QWidget *parent)
    : QWidget(parent)
    , style_(ShellStyle::standard())
    , name_(new StyledLabel(QString(), style_.menuName))
    , signOut_(
          new ShellNavEntry(style_.signOutIcon, QStringLiteral("Sign out"), std::move(onSignOut)))
    , onEscape_(std::move(onEscape)) {
    setObjectName(QStringLiteral("shell.accountMenu"));
    setAccessibleName(QStringLiteral("Account menu"));
    setFixedWidth(static_cast<int>(style_.menuWidth));
    name_->setObjectName(QStringLiteral("shell.accountMenu.name"));
    name_->setWordWrap(true);
    signOut_->setObjectName(QStringLiteral("shell.accountMenu.signOut"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(style_.menuPadding);
    column->setSpacing(static_cast<int>(style_.menuNameGap));
    // A row of its own, so the name can be indented by the entry's inner padding.
    auto *nameRow = new QVBoxLayout;
    nameRow->setContentsMargins(static_cast<int>(style_.entryPaddingX), 0,
                                static_cast<int>(style_.entryPaddingX), 0);
    nameRow->addWidget(name_);
    // The label was created without a parent; joining the column makes this widget its parent, and
    // so its owner.
    column->addLayout(nameRow);
    column->addWidget(signOut_);
}

void AccountMenu::setFullName(const QString &fullName) {
    // Two lines at most: a longer name is cut with an ellipsis.
    const QFontMetrics metrics(name_->font());
    // The width left for one line of text: a menu 240 wide with side margins of 8 and an entry
    // padding of 12 leaves 240 - 16 - 24 = 200, and the name is cut at 400.
    const int lineWidth = static_cast<int>(style_.menuWidth) - style_.menuPadding.left() -
                          style_.menuPadding.right() - 2 * static_cast<int>(style_.entryPaddingX);
    name_->setText(metrics.elidedText(fullName, Qt::ElideRight, 2 * lineWidth));
    name_->setToolTip(fullName);
    adjustSize();
}

void AccountMenu::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel, so a border one pixel wide lies wholly inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QColor::fromRgba(style_.menuBorder));
    painter.setBrush(QColor::fromRgba(style_.menuFill));
    painter.drawRoundedRect(box, style_.menuRadius, style_.menuRadius);
}

void AccountMenu::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        // The event stays accepted, so Escape does not travel on to the parent widgets.
        onEscape_();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorlan
