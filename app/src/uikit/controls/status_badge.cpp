/*
 * Measures and paints a badge from one label and one Look. sizeHint() sums the padding, the lead
 * (dot and icon with their gaps) and the widest line; paintEvent() walks the same parts from left
 * to right and fits the text into what remains. Both use labelFont() and the same gaps, so a
 * change to the layout belongs in the measuring and in the painting.
 */
#include "uikit/controls/status_badge.h"

#include "uikit/theme/app_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace quorlan {

namespace {
constexpr int kMaxLines = 2;
} // namespace

StatusBadge::StatusBadge(const QString &label, Look look, QWidget *parent)
    : QWidget(parent)
    , label_(label)
    , look_(std::move(look)) {
    setObjectName(QStringLiteral("kit.badge"));
    setAccessibleName(label);
    // A layout may narrow the badge below its hint, which elides the text, but not widen it or
    // change its height.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QFont StatusBadge::labelFont() const {
    return AppText::badge().withSize(look_.fontSize).withWeight(look_.fontWeight).font(font());
}

double StatusBadge::leadWidth() const {
    // A dot with the default sizes takes 6 + 5 = 11; an icon is as wide as the font size, so 11 +
    // 5 = 16.
    double width = 0;
    if (look_.dot)
        width += look_.dotSize + look_.gap;
    if (look_.icon)
        width += look_.fontSize + look_.gap;
    return width;
}

QStringList StatusBadge::lines() const {
    // An empty label still yields one empty line, so the badge keeps its height.
    return label_.split(QLatin1Char('\n')).mid(0, kMaxLines);
}

QStringList StatusBadge::drawnLines() const {
    const QFontMetricsF metrics(labelFont());
    const double room = width() - look_.padding.left() - look_.padding.right() - leadWidth();
    QStringList drawn;
    for (const QString &line : lines())
        drawn.append(metrics.elidedText(line, Qt::ElideRight, std::max(0.0, room)));
    return drawn;
}

QSize StatusBadge::sizeHint() const {
    const QFontMetricsF metrics(labelFont());
    double textWidth = 0;
    for (const QString &line : lines())
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const double lineHeight = look_.fontSize * AppText::badge().height;
    const double width = look_.padding.left() + leadWidth() + textWidth + look_.padding.right();
    const double height =
        look_.padding.top() + lineHeight * lines().size() + look_.padding.bottom();
    // Rounded up, so that a text width of 30.2 with 8 on each side asks for 47 and is not cut.
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize StatusBadge::minimumSizeHint() const {
    return {static_cast<int>(look_.padding.left() + leadWidth() + look_.padding.right() +
                             look_.fontSize),
            sizeHint().height()};
}

void StatusBadge::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // The default radius of 999 is capped at half the height, which rounds the ends fully.
    const double radius = std::min(look_.radius, box.height() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(look_.background));
    painter.drawRoundedRect(box, radius, radius);

    const QRectF inner = box.marginsRemoved(QMarginsF(look_.padding));
    double x = inner.left();
    if (look_.dot) {
        painter.setBrush(QColor::fromRgba(*look_.dot));
        const double half = look_.dotSize / 2;
        painter.drawEllipse(QPointF(x + half, inner.center().y()), half, half);
        x += look_.dotSize + look_.gap;
    }
    if (look_.icon) {
        look_.icon->paint(painter, QRectF(x, inner.top(), look_.fontSize, inner.height()),
                          look_.fontSize, look_.foreground);
        x += look_.fontSize + look_.gap;
    }
    painter.setFont(labelFont());
    painter.setPen(QColor::fromRgba(look_.foreground));
    painter.drawText(QRectF(x, inner.top(), inner.right() - x, inner.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, drawnLines().join(QLatin1Char('\n')));
}

} // namespace quorlan
