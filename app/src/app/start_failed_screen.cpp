/*
 * Builds a fixed-width column, an error panel above the reason text, and keeps it centred in the
 * window. The widget tree is made once in the constructor and holds no state that changes later.
 * Painting only fills the background behind it, with the colour read from the same style object
 * that gives the width and spacing.
 */
#include "app/start_failed_screen.h"

#include "app/app_root_style.h"
#include "uikit/controls/empty_state.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorlan {

StartFailedScreen::StartFailedScreen(const QString &reason, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("app.startFailed"));
    setWindowTitle(QStringLiteral("Quorlan"));
    auto *column = new QWidget;
    column->setFixedWidth(AppRootStyle::standard().startFailedWidth);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(AppRootStyle::standard().startFailedSpacing);
    auto *panel = new EmptyState(LucideIcon{LucideIcon::kCircleAlert}, QString::fromUtf8(kHeading),
                                 QString::fromUtf8(kBody), std::nullopt, {}, std::nullopt, true);
    panel->setObjectName(QStringLiteral("app.startFailed.panel"));
    stack->addWidget(panel);
    // The reason can be of any length, so it wraps inside the fixed column, and it can be selected
    // so that a user can copy it.
    auto *detail = new StyledLabel(reason, AppText::caption());
    detail->setObjectName(QStringLiteral("app.startFailed.reason"));
    detail->setWordWrap(true);
    detail->setAlignment(Qt::AlignHCenter);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->addWidget(detail);
    auto *row = new QHBoxLayout;
    // Equal stretches on both sides share the spare width: a 400 pixel column in a 1000 pixel row
    // gets 300 on each side, layout margins aside.
    row->addStretch(1);
    row->addWidget(column);
    row->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->addStretch(1);
    // The column was made without a parent. Adding the row to the layout installed on this widget
    // reparents it here, so this widget deletes it.
    outer->addLayout(row);
    outer->addStretch(1);
}

void StartFailedScreen::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), AppRootStyle::standard().background);
}

} // namespace quorlan
