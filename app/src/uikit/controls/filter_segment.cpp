/*
 * Draws one filter choice as a label with an optional count and sizes itself to fit that text.
 * Selection and pointer state come from Pressable; textColour and background turn them into
 * colours, which paintContent uses as it layers shadow, fill, label and count. sizeHint and
 * paintContent measure the text separately, so a change to the fonts, the padding or the count's
 * leading space has to be made in both.
 */
#include "uikit/controls/filter_segment.h"

#include "uikit/controls/box_shadow.h"
#include "uikit/theme/app_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace quorlan {

FilterSegment::FilterSegment(FilterOption option, bool selected, TapHandler onTap,
                             const SegmentStyle &style, QWidget *parent)
    : Pressable(parent)
    , style_(style)
    , option_(std::move(option)) {
    setFocusRingRadius(style_.radius);
    // The `option` parameter was moved from in the initialiser list, so the body reads option_
    // instead.
    setObjectName(QStringLiteral("kit.segment.") + option_.value.toString());
    setSelected(selected);
    setExcludeSemantics(true);
    setSemanticLabel(option_.count
                         ? option_.label + QLatin1Char(' ') + QString::number(*option_.count)
                         : option_.label);
    // Fixed both ways, so a layout neither stretches nor squeezes the segment away from its size
    // hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnTap(std::move(onTap));
}

QFont FilterSegment::labelFont() const {
    return AppText::button().withWeight(style_.labelWeight).font(font());
}

QFont FilterSegment::countFont() const {
    return AppText::button().withWeight(style_.countWeight).font(font());
}

QRgb FilterSegment::textColour() const {
    if (isSelected())
        return style_.selectedText;
    return state().hovered ? style_.hoverText : style_.text;
}

// The order of the tests is the priority: selected wins over pressed, and pressed over hovered,
// since a pressed segment is usually hovered too. No value means that no fill is painted.
std::optional<QRgb> FilterSegment::background() const {
    if (isSelected())
        return style_.selectedFill;
    if (state().pressed)
        return style_.pressFill;
    if (state().hovered)
        return style_.hoverFill;
    return std::nullopt;
}

QSize FilterSegment::sizeHint() const {
    double width =
        2 * style_.paddingX + QFontMetricsF(labelFont()).horizontalAdvance(option_.label);
    if (option_.count)
        width += QFontMetricsF(countFont())
                     .horizontalAdvance(QLatin1Char(' ') + QString::number(*option_.count));
    // Rounded up so that the text keeps its full width: 71.2 becomes 72.
    return {static_cast<int>(std::ceil(width)), static_cast<int>(style_.height)};
}

void FilterSegment::paintContent(QPainter &painter, const PressableState &) {
    const QRectF box(rect());
    // Painted before the fill, which then covers the part of the shadow that lies under the
    // segment.
    if (isSelected())
        BoxShadow::paint(painter, style_.selectedShadow, box, style_.radius);
    if (const std::optional<QRgb> fill = background()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(*fill));
        painter.drawRoundedRect(box, style_.radius, style_.radius);
    }
    const QRgb colour = textColour();
    painter.setFont(labelFont());
    painter.setPen(QColor::fromRgba(colour));
    const double labelWidth = QFontMetricsF(labelFont()).horizontalAdvance(option_.label);
    // The extra pixel leaves room for rounding, as drawText clips to its rectangle.
    painter.drawText(QRectF(style_.paddingX, 0, labelWidth + 1, style_.height),
                     Qt::AlignLeft | Qt::AlignVCenter, option_.label);
    if (option_.count) {
        painter.setFont(countFont());
        painter.setPen(QColor::fromRgba(isSelected() ? style_.selectedCount : style_.count));
        // Starts exactly where the label ends; the space that leads the count's text makes the
        // gap.
        painter.drawText(QRectF(style_.paddingX + labelWidth, 0, width(), style_.height),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QLatin1Char(' ') + QString::number(*option_.count));
    }
}

} // namespace quorlan
