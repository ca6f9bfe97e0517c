/*
 * Draws a small rounded button with a label and an optional count, and sizes itself to that text.
 * The constructor hands the tap handler and the selected state to Pressable; after that the look
 * is worked out afresh from isSelected() and state() at each paint. sizeHint() and paintContent()
 * measure with the same fonts and left padding, so a change to one must be made in the other or
 * the text no longer fits.
 */
#include "core/ui/filter_segment.h"

#include "core/theme/app_palette.h"
#include "core/theme/app_text.h"
#include "core/ui/box_shadow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace quorlan {

namespace {
constexpr double kPadX = 12;
constexpr double kHeight = 30;
constexpr QRgb kCountOnBlue = 0xB3FFFFFF;
const std::vector<BoxShadow> kSelectedShadow{{0x332A68C0, {0, 1}, 3, 0}};
} // namespace

FilterSegment::FilterSegment(FilterOption option, bool selected, TapHandler onTap, QWidget *parent)
    : Pressable(parent)
    , option_(std::move(option)) {
    setFocusRingRadius(kRadius);
    // The name and the label below read option_, since the parameter has already been moved from.
    setObjectName(QStringLiteral("kit.segment.") + option_.value.toString());
    setSelected(selected);
    setExcludeSemantics(true);
    setSemanticLabel(option_.count
                         ? option_.label + QLatin1Char(' ') + QString::number(*option_.count)
                         : option_.label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnTap(std::move(onTap));
}

QFont FilterSegment::labelFont() const {
    return AppText::button().withWeight(700).font(font());
}

QFont FilterSegment::countFont() const {
    return AppText::button().withWeight(500).font(font());
}

QRgb FilterSegment::textColour() const {
    if (isSelected())
        return palette::kWhite;
    return state().hovered ? palette::kInk : palette::kMuted;
}

// The order of the tests ranks the states: selected beats pressed, and pressed beats hovered. An
// idle segment gives no colour, and paintContent() then fills no box.
std::optional<QRgb> FilterSegment::background() const {
    if (isSelected())
        return palette::kBrandBlue;
    if (state().pressed)
        return palette::kPressGrey;
    if (state().hovered)
        return palette::kHoverGrey;
    return std::nullopt;
}

QSize FilterSegment::sizeHint() const {
    // With a label 40.3 wide and a count 15.2 wide, 24 + 40.3 + 15.2 = 79.5 is rounded up to 80,
    // so the fraction is not cut off.
    double width = 2 * kPadX + QFontMetricsF(labelFont()).horizontalAdvance(option_.label);
    if (option_.count)
        width += QFontMetricsF(countFont())
                     .horizontalAdvance(QLatin1Char(' ') + QString::number(*option_.count));
    return {static_cast<int>(std::ceil(width)), static_cast<int>(kHeight)};
}

void FilterSegment::paintContent(QPainter &painter, const PressableState &) {
    const QRectF box(rect());
    if (isSelected())
        BoxShadow::paint(painter, kSelectedShadow, box, kRadius);
    if (const std::optional<QRgb> fill = background()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(*fill));
        painter.drawRoundedRect(box, kRadius, kRadius);
    }
    const QRgb colour = textColour();
    painter.setFont(labelFont());
    painter.setPen(QColor::fromRgba(colour));
    const double labelWidth = QFontMetricsF(labelFont()).horizontalAdvance(option_.label);
    painter.drawText(QRectF(kPadX, 0, labelWidth + 1, kHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     option_.label);
    if (option_.count) {
        painter.setFont(countFont());
        painter.setPen(QColor::fromRgba(isSelected() ? kCountOnBlue : palette::kFaint));
        // The leading space is the gap between label and count; sizeHint() measures the same
        // string.
        painter.drawText(QRectF(kPadX + labelWidth, 0, width(), kHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QLatin1Char(' ') + QString::number(*option_.count));
    }
}

} // namespace quorlan
