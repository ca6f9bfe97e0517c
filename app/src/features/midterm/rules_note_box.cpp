/*
 * Lays out an icon beside a text and paints a rounded, bordered box behind them, all in one tone.
 * The constructor gives the tone's ink and icon to the children and keeps a copy of the tone, from
 * which paintEvent() takes the fill and border on each repaint.
 */
#include "features/midterm/rules_note_box.h"

#include "features/midterm/midterm_kit_style.h"
#include "uikit/controls/icon_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorlan {

RulesNoteBox::RulesNoteBox(const QString &key, std::vector<MidtermSpan> text,
                           const RulesStyle::Tone &tone, QWidget *parent)
    : QWidget(parent)
    , tone_(tone) {
    const RulesStyle &style = RulesStyle::standard();
    setObjectName(key);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(style.notePadding, style.notePadding, style.notePadding,
                            style.notePadding);
    row->setSpacing(10);
    auto *iconBox = new QVBoxLayout();
    // Lowers the icon by 2 pixels towards the middle of the first text line.
    iconBox->setContentsMargins(0, 2, 0, 0);
    iconBox->addWidget(new IconView(LucideIcon{tone.icon}, 16, tone.ink));
    iconBox->addStretch(1);
    row->addLayout(iconBox);
    text_ = new MidtermText(key + QStringLiteral(".text"), std::move(text),
                            midtermText(13, {.colour = tone.ink}));
    row->addWidget(text_, 1);
}

void RulesNoteBox::paintEvent(QPaintEvent *) {
    const RulesStyle &style = RulesStyle::standard();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A 1-pixel pen is centred on its path, so the path is inset by half a pixel: in a box 100
    // wide it runs from 0.5 to 99.5 and the stroke fills whole pixels instead of being cut off at
    // the edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style.noteRadius,
                         style.noteRadius);
    painter.fillPath(shape, QColor::fromRgba(tone_.fill));
    painter.setPen(QPen(QColor::fromRgba(tone_.border), 1));
    painter.drawPath(shape);
}

} // namespace quorlan
