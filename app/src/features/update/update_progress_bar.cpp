/*
 * Paints a rounded track and, over it, a fill whose width follows a percentage. setPercent bounds
 * and stores the value and asks for a repaint; paintEvent then reads it together with the style,
 * which is held by reference and so must outlive the bar.
 */
#include "features/update/update_progress_bar.h"

#include "features/update/update_gate_style.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace quorlan {

UpdateProgressBar::UpdateProgressBar(const UpdateGateStyle &style, QWidget *parent)
    : QWidget(parent)
    , style_(style) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Download progress"));
}

void UpdateProgressBar::setPercent(int percent) {
    // Bounded before the comparison, so going from 100 to 130 counts as no change and causes no
    // repaint.
    const int held = std::clamp(percent, 0, 100);
    if (held == percent_)
        return;
    percent_ = held;
    setAccessibleDescription(QString::number(percent_) + QStringLiteral("%"));
    update();
}

QSize UpdateProgressBar::sizeHint() const {
    return {style_.cardMaxWidth, style_.barHeight};
}

void UpdateProgressBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRect area = contentsRect();
    const QRectF track(area.left(), area.top() + (area.height() - style_.barHeight) / 2.0,
                       area.width(), style_.barHeight);
    painter.setBrush(QColor::fromRgba(style_.barTrack));
    painter.drawRoundedRect(track, style_.barRadius, style_.barRadius);
    if (percent_ == 0)
        return;
    QRectF filled = track;
    filled.setWidth(track.width() * percent_ / 100.0);
    // Clipping to the track keeps a narrow fill inside the rounded end: 1% of a 300 px track is
    // only 3 px wide.
    QPainterPath clip;
    clip.addRoundedRect(track, style_.barRadius, style_.barRadius);
    painter.setClipPath(clip);
    painter.setBrush(QColor::fromRgba(style_.barFill));
    painter.drawRoundedRect(filled, style_.barRadius, style_.barRadius);
}

} // namespace quorlan
