/*
 * Sets the brand word beside a tinted logo, with gap and letter size both scaled from the logo
 * height. The logo is a child widget that paints itself; this widget measures the word once to fix
 * its size and paints only the text.
 */
#include "uikit/theme/brand_wordmark.h"

#include "uikit/theme/app_fonts.h"
#include "uikit/theme/brand_logo.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace quorlan {

namespace {
constexpr double kGapRatio = 0.3;   // gap between logo and word, of the logo height
constexpr double kWordRatio = 0.75; // the word's pixel size, of the logo height
} // namespace

BrandWordmark::BrandWordmark(double logoHeight, QRgb logoTint, QRgb wordColour, QWidget *parent)
    : QWidget(parent)
    , logo_(new BrandLogo(logoHeight, logoTint, this))
    , wordColour_(wordColour)
    , logoHeight_(logoHeight) {
    setObjectName(QStringLiteral("brand.wordmark"));
    setAccessibleName(kWord);
    // Relies on the logo having fixed its size in its constructor. For height 40 it is 35 wide and
    // the gap is 12, so the word starts at 47.
    const double wordX = logo_->width() + logoHeight * kGapRatio;
    const double wordWidth = QFontMetricsF(wordFont()).horizontalAdvance(kWord);
    setFixedSize(static_cast<int>(std::ceil(wordX + wordWidth)), logo_->height());
}

// Shared by measuring and painting, so the reserved width matches the drawn word. Height 40 gives
// 30 pixel letters.
QFont BrandWordmark::wordFont() const {
    QFont font;
    font.setFamilies(AppFonts::familyWithFallbacks());
    font.setWeight(QFont::ExtraBold);
    font.setPixelSize(qRound(logoHeight_ * kWordRatio));
    return font;
}

void BrandWordmark::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(wordFont());
    painter.setPen(QColor::fromRgba(wordColour_));
    // Must stay the same formula as in the constructor, or the word no longer fits the fixed
    // width.
    const double wordX = logo_->width() + logoHeight_ * kGapRatio;
    painter.drawText(QRectF(wordX, 0, width() - wordX, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     kWord);
}

} // namespace quorlan
