/*
 * Decides from a battery reading whether it is low, whether it can be shown and which glyph and
 * label suit it, then paints the glyph above the percentage. The low test also picks the
 * indicator's colour, so icon, text and warning state agree.
 */
#include "exam/runner/exam_header_battery.h"

#include "exam/runner/runner_icons_painter.h"

#include <QPainter>
#include <cmath>

namespace quorlan::sitting {

bool batteryIsLow(const std::optional<BatteryStatus> &battery) {
    // A charging battery or an unknown percentage is never low, and a value equal to the limit is
    // not low either.
    return battery && battery->hasBattery && !battery->charging && battery->percent &&
           *battery->percent < kLowBatteryPercent;
}

bool batteryIsShown(const std::optional<BatteryStatus> &battery) {
    return battery && battery->hasBattery && battery->percent;
}

const LucideGlyph &batteryGlyph(const BatteryStatus &battery) {
    // Charging is tested first and wins at any level. The low warning comes before the plain
    // steps, where 29 gives the low glyph, 30 and 59 the medium one and 60 the full one.
    if (battery.charging)
        return lucide::kBatteryCharging;
    if (batteryIsLow(battery))
        return lucide::kBatteryWarning;
    // An unknown percentage counts as 0 here and gets the plain low glyph, because batteryIsLow()
    // rejects it.
    const auto percent = battery.percent.value_or(0);
    if (percent < 30)
        return lucide::kBatteryLow;
    if (percent < 60)
        return lucide::kBatteryMedium;
    return lucide::kBatteryFull;
}

QString batteryLabel(const BatteryStatus &battery) {
    QString label = QStringLiteral("Battery %1%").arg(battery.percent.value_or(0));
    if (battery.charging)
        label += QStringLiteral(", charging");
    return label;
}

BatteryIndicator::BatteryIndicator(QWidget *parent, const ExamHeaderStyle &style)
    : QWidget(parent)
    , style_(style) {
    setObjectName(QStringLiteral("battery"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BatteryIndicator::setBattery(const BatteryStatus &battery) {
    battery_ = battery;
    setAccessibleName(batteryLabel(battery));
    updateGeometry();
    update();
}

QSize BatteryIndicator::sizeHint() const {
    // Measuring "100%" instead of the current value keeps the width steady, so neighbouring tools
    // do not shift as the digits change.
    const double width =
        std::max<double>(style_.batteryGlyph, style_.batteryLabel.width(QStringLiteral("100%")));
    return {static_cast<int>(std::ceil(width)),
            static_cast<int>(std::ceil(style_.batteryGlyph + style_.toolGap +
                                       style_.batteryLabel.lineHeight()))};
}

void BatteryIndicator::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRgb colour = batteryIsLow(battery_) ? style_.batteryLow : style_.batteryInk;
    const double glyph = style_.batteryGlyph;
    LucidePainter(batteryGlyph(battery_), colour)
        .paint(painter, QRectF((width() - glyph) / 2, 0, glyph, glyph));
    // The label starts below the glyph and the gap, matching sizeHint(): a glyph of 20 and a gap
    // of 2 put its top at 22.
    const double top = glyph + style_.toolGap;
    style_.batteryLabel.withColour(colour).paint(
        painter, QRectF(0, top, width(), height() - top), Qt::AlignHCenter | Qt::AlignTop,
        QStringLiteral("%1%").arg(battery_.percent.value_or(0)));
}

} // namespace quorlan::sitting
