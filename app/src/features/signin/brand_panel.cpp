/*
 * Builds the decorative half of the sign-in screen once and paints its background by hand. The
 * constructor stacks the wordmark, the headline and the feature rows in one column, with every
 * measure read from the shared style. The gradient and the circles are worked out from the current
 * size at each paint, so a resize needs no stored geometry.
 */
#include "features/signin/brand_panel.h"

#include "features/signin/sign_in_style.h"
#include "uikit/controls/icon_view.h"
#include "uikit/theme/brand_wordmark.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace quorlan {

BrandPanel::BrandPanel(QWidget *parent)
    : QWidget(parent)
    , style_(SignInStyle::standard()) {
    setObjectName(QStringLiteral("signin.brandPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(style_.brandPadding);
    column->setSpacing(0);
    auto *wordmark =
        new BrandWordmark(style_.brandWordmarkHeight, style_.brandWord, style_.brandWord);
    column->addWidget(wordmark, 0, Qt::AlignLeft);
    // This stretch and its twin at the end share the free height equally, which keeps the headline
    // and the features in the middle of the space under the wordmark.
    column->addStretch(1);

    auto *headline = new StyledLabel(kHeadline, style_.brandHeadline);
    headline->setObjectName(QStringLiteral("signin.brandPanel.headline"));
    headline->setWordWrap(true);
    column->addWidget(headline);
    column->addSpacing(static_cast<int>(style_.brandHeadlineGap));

    const struct {
        LucideIcon icon;
        const char *text;
    } features[] = {
        {style_.trendsIcon, "Live readiness and score trends"},
        {style_.classroomIcon, "Classroom assessments and monthly midterm exams"},
        {style_.lockdownIcon, "A real, locked-down exam environment"},
    };
    for (const auto &feature : features) {
        auto *row = new QHBoxLayout;
        row->setSpacing(static_cast<int>(style_.brandFeatureGap));
        row->addWidget(
            new IconView(feature.icon, style_.brandFeatureIconSize, style_.brandFeatureIcon));
        auto *text = new StyledLabel(QString::fromUtf8(feature.text), style_.brandFeature);
        text->setObjectName(QStringLiteral("signin.brandPanel.feature"));
        text->setWordWrap(true);
        row->addWidget(text, 1);
        column->addLayout(row);
        // The gap follows the last row too, so with 14 px the block sits 7 px above the exact
        // middle.
        column->addSpacing(static_cast<int>(style_.brandFeatureSpacing));
    }
    column->addStretch(1);
}

void BrandPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
    gradient.setColorAt(0, QColor::fromRgba(style_.brandFrom));
    gradient.setColorAt(1, QColor::fromRgba(style_.brandTo));
    painter.fillRect(rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(style_.brandCircle));
    // The shares give diameters. At 600 by 800 the large circle has radius 360 around the top
    // right corner, so a quarter of it shows; the small one has radius 180 around x = 90 on the
    // bottom edge, so the left edge cuts it as well.
    const double large = height() * style_.brandCircleLarge;
    const double small = height() * style_.brandCircleSmall;
    painter.drawEllipse(QPointF(width(), 0), large / 2, large / 2);
    painter.drawEllipse(QPointF(width() * style_.brandCircleSmallAt, height()), small / 2,
                        small / 2);
}

} // namespace quorlan
