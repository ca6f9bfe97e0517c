/*
 * Adjusts the Fusion style through three overrides: behaviour hints, pixel sizes and the painting
 * of scroll bars. Each override answers the few cases it cares about and forwards the rest to
 * QProxyStyle, so a new case must keep that fallback.
 */
#include "uikit/theme/app_style.h"

#include "uikit/theme/app_palette.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace quorlan {

// The proxy takes ownership of the Fusion instance.
AppStyle::AppStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int AppStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                        QStyleHintReturn *returnData) const {
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return kTooltipDelayMs;
    case SH_Widget_Animation_Duration:
        // A duration of zero makes style-driven transitions jump to their end state.
        return 0;
    case SH_LineEdit_PasswordCharacter:
        return 0x2022; // "•"
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                          const QWidget *widget) const {
    if (metric == PM_ScrollBarExtent)
        return kScrollBarThickness;
    // Lower limit for the thumb's length, so that it stays large enough to grab in very long
    // content.
    if (metric == PM_ScrollBarSliderMin)
        return 24;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                  QPainter *painter, const QWidget *widget) const {
    if (control != CC_ScrollBar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Only the thumb shows: a rounded bar, the same in every state.
    const QRect thumb = subControlRect(control, option, SC_ScrollBarSlider, widget);
    // The painter belongs to the caller, so its pen, brush and render hints are put back
    // afterwards.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgba(palette::kScrollThumb));
    const qreal radius = kScrollBarThickness / 2.0;
    // The inset leaves a thumb 4 pixels across in a bar of 6. The radius of 3 exceeds half of
    // that, and Qt limits it to 2, which gives fully round ends.
    painter->drawRoundedRect(QRectF(thumb).adjusted(1, 1, -1, -1), radius, radius);
    painter->restore();
}

} // namespace quorlan
