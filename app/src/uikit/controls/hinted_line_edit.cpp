/*
 * Lets QLineEdit paint itself and then draws the hint on top in its own font and colour, as long
 * as showsHint allows it.
 */
#include "uikit/controls/hinted_line_edit.h"

#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QPainter>
#include <QStyleOptionFrame>

namespace quorlan {

namespace {
// The editor's own inset of its text from the contents rectangle.
constexpr int kTextInset = 2;
} // namespace

HintedLineEdit::HintedLineEdit(QWidget *parent)
    : QLineEdit(parent) {
    // The editor's own placeholder drawing is made invisible; paintEvent
    // draws the hint instead.
    QPalette colours = palette();
    colours.setColor(QPalette::PlaceholderText, Qt::transparent);
    setPalette(colours);
}

void HintedLineEdit::setHintLook(const QFont &font, QRgb colour) {
    hintFont_ = font;
    hintColour_ = colour;
    update();
}

bool HintedLineEdit::showsHint() const {
    return text().isEmpty() && !composing_ && !placeholderText().isEmpty();
}

void HintedLineEdit::inputMethodEvent(QInputMethodEvent *event) {
    // Text being composed is not yet part of text(), so without this flag the hint would be drawn
    // over it. It is set before the base class handles the event and may repaint.
    composing_ = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
}

void HintedLineEdit::paintEvent(QPaintEvent *event) {
    QLineEdit::paintEvent(event);
    if (!showsHint())
        return;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    // Matches where the editor puts its own text: a contents width of 200 without text margins
    // leaves 196 for the hint, which is then elided to that width.
    area = area.marginsRemoved(textMargins()).adjusted(kTextInset, 0, -kTextInset, 0);
    QPainter painter(this);
    painter.setFont(hintFont_);
    painter.setPen(QColor::fromRgba(hintColour_));
    const QString hint =
        QFontMetrics(hintFont_).elidedText(placeholderText(), Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, hint);
}

} // namespace quorlan
