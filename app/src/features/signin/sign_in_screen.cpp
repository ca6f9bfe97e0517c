/*
 * Splits the window between the brand panel and the form, or leaves it all to the form when
 * narrow. The constructor and each resize put the same width test to both children, so the brand
 * panel shows exactly when the form has its wide header.
 */
#include "features/signin/sign_in_screen.h"

#include "features/services/app_services.h"
#include "features/signin/brand_panel.h"
#include "features/signin/sign_in_panel.h"
#include "features/signin/sign_in_style.h"

#include <QHBoxLayout>
#include <QPainter>

namespace quorlan {

SignInScreen::SignInScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , style_(SignInStyle::standard())
    , brand_(new BrandPanel)
    , panel_(new SignInPanel(*services.auth)) {
    setObjectName(QStringLiteral("signin"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Half and half, whatever either side would rather have.
    brand_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    panel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(brand_, 1);
    row->addWidget(panel_, 1);
    // The width is still the one from before any layout here; the first resize event replaces this
    // answer with the real one.
    brand_->setVisible(isWide());
    panel_->setCompact(!isWide());
}

bool SignInScreen::isWide() const {
    // The limit itself counts as wide: 960 shows both halves, 959 only the form.
    return width() >= style_.wideFrom;
}

void SignInScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    brand_->setVisible(isWide());
    panel_->setCompact(!isWide());
}

void SignInScreen::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(style_.background));
}

} // namespace quorlan
