/*
 * Draws the footer's pill buttons and the student's name. Both measure their text with the shared
 * style for the size hint and paint with the same style, so hint and drawing agree. Changing a
 * text asks for a new layout as well as a repaint. The style is kept by reference and must outlive
 * the widget.
 */
#include "exam/runner/runner_footer_button.h"

#include "exam/runner/exam_header_focus_ring.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace quorlan::sitting {

IndigoButton::IndigoButton(const QString &key, double disabledOpacity, QSizeF padding,
                           QWidget *parent, const RunnerFooterStyle &style)
    : RunnerPressable(key, parent)
    , style_(style)
    , disabledOpacity_(disabledOpacity)
    , padding_(padding) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IndigoButton::setText(const QString &label) {
    setLabel(label);
    updateGeometry();
    update();
}

QSize IndigoButton::sizeHint() const {
    return {static_cast<int>(std::ceil(style_.buttonLabel.width(label()) + padding_.width() * 2)),
            static_cast<int>(std::ceil(style_.buttonLabel.lineHeight() + padding_.height() * 2))};
}

void IndigoButton::paintContent(QPainter &painter, const PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    // Fades fill and label together while disabled. It is set back to 1 before the focus ring,
    // which is thus drawn at full strength.
    painter.setOpacity(opacity());
    const double radius = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        QColor::fromRgba(state.hovered ? style_.buttonFillHovered : style_.buttonFill));
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    style_.buttonLabel.paint(painter, QRectF(rect()), Qt::AlignCenter, label());
    painter.setOpacity(1);
    if (state.focused) {
        // Outside the fill, so the ring shows against the indigo.
        painter.setPen(QPen(QColor::fromRgba(runner_palette::kFocusBlue), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        // A stroke is centred on its path: the blue one, inset by 1 and 2 wide, covers 0 to 2 from
        // the edge, and this one, inset by 2.5 and 1 wide, covers 2 to 3, so they touch without
        // overlapping.
        painter.setPen(QPen(QColor::fromRgba(runner_palette::kWhite), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), radius - 2.5,
                                radius - 2.5);
    }
}

StudentName::StudentName(QWidget *parent, const RunnerFooterStyle &style)
    : QWidget(parent)
    , style_(style) {
    setObjectName(QStringLiteral("footer.name"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Ignored makes the layout disregard the hint's width, so a long name cannot claim more than
    // its share of the row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void StudentName::setText(const QString &name) {
    text_ = name;
    // Assistive tools get the whole name even when the painted one is cut.
    setAccessibleName(name);
    updateGeometry();
    update();
}

QSize StudentName::sizeHint() const {
    return {static_cast<int>(std::ceil(style_.name.width(text_))),
            static_cast<int>(std::ceil(style_.name.lineHeight()))};
}

QSize StudentName::minimumSizeHint() const {
    // Zero width lets the name shrink as far as needed; the height stays one line.
    return {0, sizeHint().height()};
}

void StudentName::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Cut anew on each paint, so it follows the current width after a resize.
    const QString shown =
        QFontMetricsF(style_.name.font()).elidedText(text_, Qt::ElideRight, width());
    style_.name.paint(painter, QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace quorlan::sitting
