/*
 * Builds a centred column that holds a panel with one button and, when a reason was given, a
 * caption below it. The column's width is worked out again at each resize. The button leads
 * through openSite() to the opener chosen in the constructor. The panel's text, the button's label
 * and the opened address all come from reinstallUrl(), so they cannot name different sites.
 */
#include "app/missing_part_screen.h"

#include "core/http/product_domain.h"
#include "uikit/controls/empty_state.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorlan {

// An empty `opener` falls back to the system's default browser.
MissingPartScreen::MissingPartScreen(std::optional<QString> message, UrlOpener opener,
                                     QWidget *parent)
    : QWidget(parent)
    , opener_(opener ? std::move(opener) : UrlOpener(&QDesktopServices::openUrl)) {
    setObjectName(QStringLiteral("missingPart.screen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);

    // Made without a parent: it becomes a child of this screen when the row that holds it joins
    // the outer layout.
    column_ = new QWidget;
    QWidget *column = column_;
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    panel_ = new EmptyState(
        LucideIcon{LucideIcon::kPackageX}, kHeading, bodyText(), actionLabel(),
        [this] { openSite(); }, LucideIcon{LucideIcon::kExternalLink});
    panel_->setObjectName(QStringLiteral("missingPart.panel"));
    stack->addWidget(panel_);
    if (message) {
        stack->addSpacing(kMessageGap);
        message_ = new StyledLabel(*message, AppText::caption());
        message_->setObjectName(QStringLiteral("missingPart.message"));
        message_->setAlignment(Qt::AlignHCenter);
        message_->setWordWrap(true);
        // Lets the student select the reason and copy it.
        message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        stack->addWidget(message_);
    }
    // Centred without an alignment flag, so wrapped texts get their height.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(column);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
}

QUrl MissingPartScreen::reinstallUrl() {
    // The website, not the backend: the student downloads the app there.
    return productWebsite();
}

QString MissingPartScreen::bodyText() {
    return QStringLiteral("A part of the app is missing, so it can’t start. Download Quorlan "
                          "again from ") +
           domainName() +
           QStringLiteral(" and install it — your saved work on this computer stays safe.");
}

void MissingPartScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const QMargins margins = layout()->contentsMargins();
    // The column follows the window up to a limit: at 500 pixels wide it gets 500 - 24 - 24 = 452,
    // and from 608 upwards it stays at 560.
    column_->setFixedWidth(std::min(kMaxWidth, width() - margins.left() - margins.right()));
}

void MissingPartScreen::openSite() {
    // When the browser cannot be opened nothing changes on screen.
    opener_(reinstallUrl());
}

} // namespace quorlan
