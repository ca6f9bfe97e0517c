/*
 * Draws the account button and runs the menu that hangs from it. The menu is created hidden and
 * without a parent; opening moves it into the window, places it and installs an event filter on
 * the application, and closing removes the filter and hides the menu. The tap, the filter, Escape,
 * sign-out and the hiding of the button all close through closeMenu(). No separate flag is kept:
 * the menu's own visibility tells whether it is open.
 */
#include "features/shell/account_menu_button.h"

#include "features/shell/account_menu.h"
#include "features/shell/initials.h"
#include "features/shell/shell_nav_entry.h"
#include "features/shell/shell_style.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace quorlan {

AccountMenuButton::AccountMenuButton(std::function<void()> onSignOut, QWidget *parent)
    : Pressable(parent)
    , style_(ShellStyle::standard()) {
    setObjectName(QStringLiteral("shell.account"));
    setSemanticLabel(QStringLiteral("Your account"));
    setFocusRingRadius(style_.accountRadius);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    menu_ = new AccountMenu(
        [this, onSignOut = std::move(onSignOut)] {
            // Closed first, so the menu is already hidden when the sign-out callback runs.
            closeMenu();
            onSignOut();
        },
        [this] {
            closeMenu();
            setFocus(Qt::OtherFocusReason);
        });
    menu_->hide();
    setOnTap([this] {
        if (isMenuOpen())
            closeMenu();
        else
            openMenu();
    });
}

// The guarded pointer is null if the window has already destroyed the menu, and deleting null does
// nothing.
AccountMenuButton::~AccountMenuButton() {
    qApp->removeEventFilter(this);
    // The menu lives in the window while open; it goes with the button.
    delete menu_;
}

void AccountMenuButton::setFullName(const QString &fullName) {
    if (fullName_ == fullName)
        return;
    fullName_ = fullName;
    initials_ = initialsOf(fullName);
    menu_->setFullName(fullName);
    setToolTip(fullName);
    // The size hint depends on the name's width, so the layout has to ask for it again; update()
    // alone would repaint at the old size.
    updateGeometry();
    update();
}

bool AccountMenuButton::isMenuOpen() const {
    return menu_->isVisible();
}

void AccountMenuButton::openMenu() {
    if (isMenuOpen())
        return;
    // The window is looked up at each opening, as the button may have been moved to another since.
    // setParent() also hides a widget, so show() must come after it, and placing in between keeps
    // the menu from appearing at its old position.
    menu_->setParent(window());
    placeMenu();
    menu_->show();
    menu_->raise();
    // An application filter sees events bound for other widgets too, which the button's own
    // handlers would miss. It is installed only while the menu is open.
    qApp->installEventFilter(this);
    // The entry takes the focus once the menu has been laid out and drawn.
    QPointer<AccountMenu> menu = menu_;
    QMetaObject::invokeMethod(
        this,
        [this, menu] {
            if (menu && menu->isVisible())
                menu->signOutEntry()->setFocus(Qt::PopupFocusReason);
        },
        Qt::QueuedConnection);
}

void AccountMenuButton::closeMenu() {
    // Neither call has an effect on a menu that is already closed, so hideEvent() calls this
    // without asking first.
    qApp->removeEventFilter(this);
    menu_->hide();
}

void AccountMenuButton::placeMenu() {
    menu_->adjustSize();
    // The corner is mapped to window coordinates because the window is the menu's parent. With the
    // corner at x = 1180 and a menu 240 wide, the menu starts at 940 and both right edges meet.
    // This relies on adjustSize() having settled the width.
    const QPoint bottomRight = mapTo(window(), QPoint(width(), height()));
    menu_->move(bottomRight.x() - menu_->width(),
                bottomRight.y() + static_cast<int>(style_.menuGap));
}

bool AccountMenuButton::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonPress && isMenuOpen()) {
        auto *target = qobject_cast<QWidget *>(watched);
        const bool inside = target != nullptr && (target == this || isAncestorOf(target) ||
                                                  target == menu_ || menu_->isAncestorOf(target));
        // A press on the button itself toggles through the tap.
        if (!inside)
            closeMenu();
    }
    return Pressable::eventFilter(watched, event);
}

void AccountMenuButton::hideEvent(QHideEvent *event) {
    closeMenu();
    Pressable::hideEvent(event);
}

double AccountMenuButton::nameWidth() const {
    const double natural = style_.accountName.width(font(), fullName_);
    // With a limit of 160, a name 120 wide keeps 120, while one of 210 gets 160 and is painted
    // with an ellipsis.
    return std::min(natural, style_.accountNameMaxWidth);
}

QSize AccountMenuButton::sizeHint() const {
    // Adds up the parts from left to right as paintContent() places them, so a change to one must
    // be made in the other. Rounding up keeps a fraction of a pixel from being lost; the
    // horizontal padding also serves above and below the avatar.
    const double width = 2 * style_.accountPaddingX + style_.avatarSize + style_.accountGap +
                         nameWidth() + style_.accountGap + style_.chevronSize;
    return {static_cast<int>(std::ceil(width)),
            static_cast<int>(style_.avatarSize + 2 * style_.accountPaddingX)};
}

void AccountMenuButton::paintContent(QPainter &painter, const PressableState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // An open menu keeps the hover fill even when the pointer is elsewhere; a press takes
    // precedence over both.
    if (state.pressed || state.hovered || isMenuOpen()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            QColor::fromRgba(state.pressed ? style_.entryPressFill : style_.entryHoverFill));
        painter.drawRoundedRect(box, style_.accountRadius, style_.accountRadius);
    }
    const QRectF avatar(style_.accountPaddingX, (box.height() - style_.avatarSize) / 2,
                        style_.avatarSize, style_.avatarSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(style_.avatarFill));
    painter.drawEllipse(avatar);
    style_.avatarText.paint(painter, font(), avatar, Qt::AlignCenter, initials_);

    const double nameLeft = avatar.right() + style_.accountGap;
    const double shownWidth = nameWidth();
    const QString shown = QFontMetricsF(style_.accountName.font(font()))
                              .elidedText(fullName_, Qt::ElideRight, shownWidth);
    // The extra pixel leaves room for rounding, so the last letter is not clipped.
    style_.accountName.paint(painter, font(), QRectF(nameLeft, 0, shownWidth + 1, box.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, shown);
    const QRectF chevron(nameLeft + shownWidth + style_.accountGap, 0, style_.chevronSize,
                         box.height());
    style_.chevronDownIcon.paint(painter, chevron, style_.chevronSize, style_.chevron);
}

} // namespace quorlan
