/*
 * Builds two coloured bars, each a glyph and a text over a fill painted by hand. barRow gives both
 * the same padding and spacing, and the constructors add the children and set the first
 * visibility. Afterwards the reconnecting bar is only shown or hidden, its text being fixed, while
 * the problem bar changes text and visibility together through setText.
 */
#include "features/midterm/midterm_status_bars.h"

#include "features/midterm/midterm_status_glyph.h"
#include "features/midterm/midterm_status_style.h"
#include "features/midterm/midterm_text.h"

#include <QHBoxLayout>
#include <QPainter>

namespace quorlan {

namespace {

// Creating the layout with the bar as parent installs it there, so the bar must not have a layout
// already.
QHBoxLayout *barRow(QWidget *bar) {
    const MidtermStatusStyle &style = MidtermStatusStyle::standard();
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(style.barPaddingX, style.barPaddingY, style.barPaddingX,
                            style.barPaddingY);
    row->setSpacing(10);
    return row;
}

} // namespace

ReconnectingBanner::ReconnectingBanner(bool shown, QWidget *parent)
    : QWidget(parent) {
    const MidtermStatusStyle &style = MidtermStatusStyle::standard();
    setObjectName(QStringLiteral("midterm.reconnecting"));
    setAccessibleDescription(QStringLiteral("live"));
    QHBoxLayout *row = barRow(this);
    row->addWidget(new MidtermStatusGlyph(LucideIcon{midterm_status_icons::kWifiOff},
                                          style.barIconSize, style.reconnectingInk),
                   0, Qt::AlignTop);
    row->addWidget(new MidtermText(QStringLiteral("reconnecting.text"),
                                   midterm_status_text::kReconnecting,
                                   midtermText(14, {.colour = style.reconnectingInk})),
                   1);
    setVisible(shown);
}

void ReconnectingBanner::paintEvent(QPaintEvent *) {
    const MidtermStatusStyle &style = MidtermStatusStyle::standard();
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(style.reconnectingFill));
    // Drawn after the fill, which would otherwise cover it. Rows count from 0, so in a bar 40
    // pixels high the line lies on row 39.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(style.reconnectingLine));
}

ProblemBanner::ProblemBanner(std::optional<QString> text, QWidget *parent)
    : QWidget(parent) {
    const MidtermStatusStyle &style = MidtermStatusStyle::standard();
    setObjectName(QStringLiteral("midterm.problem"));
    setAccessibleDescription(QStringLiteral("live"));
    QHBoxLayout *row = barRow(this);
    row->addWidget(new MidtermStatusGlyph(LucideIcon{midterm_status_icons::kTriangleAlert},
                                          style.barIconSize, style.problemInk),
                   0, Qt::AlignTop);
    text_ = new MidtermText(QStringLiteral("problem.text"), QString(),
                            midtermText(14, {.colour = style.problemInk, .weight = 600}));
    row->addWidget(text_, 1);
    // Comes last because setText writes through text_; it also decides whether the bar starts out
    // visible.
    setText(std::move(text));
}

// Presence alone decides: no text clears the line and hides the bar, while a present but empty
// string still shows the bar.
void ProblemBanner::setText(std::optional<QString> text) {
    text_->setText(text.value_or(QString()));
    setVisible(text.has_value());
}

QString ProblemBanner::text() const {
    return text_->text();
}

void ProblemBanner::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(MidtermStatusStyle::standard().problemFill));
}

} // namespace quorlan
