/*
 * Builds the small parts of a legend, and the plain text widget and divider that go with it. The
 * builder functions return new widgets whose ownership passes on through Qt parenting. The label
 * paints its own text from a runner style and sizes itself from the same style's metrics.
 */
#include "exam/runner/question_navigator_legend.h"

#include "exam/runner/runner_icons_view.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace quorlan::sitting {

// The item comes back without a parent, so the caller must place it in one; its layout makes the
// symbol and the label children of the item.
QWidget *legendItem(QWidget *symbol, const QString &text, const QuestionNavigatorStyle &style) {
    auto *item = new QWidget;
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(style.legendGap));
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    row->addWidget(new RunnerLabel(text, style.legend), 0, Qt::AlignVCenter);
    return item;
}

QWidget *legendGlyph(const LucideGlyph &glyph, QRgb colour, bool fill,
                     const QuestionNavigatorStyle &style) {
    auto *icon = new LucideIcon(glyph, style.legendGlyph, colour,
                                fill ? std::optional<QRgb>(colour) : std::nullopt);
    return icon;
}

RunnerLabel::RunnerLabel(const QString &text, const RunnerTextStyle &style, QWidget *parent)
    : QWidget(parent)
    , text_(text)
    , style_(style) {
    setAccessibleName(text);
    // Clicks fall through to whatever lies beneath the words.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RunnerLabel::setText(const QString &text) {
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void RunnerLabel::setElided(bool elided) {
    elided_ = elided;
    // Ignored lets the layout squeeze the label below its text width, which Fixed would hold at
    // the size hint.
    setSizePolicy(elided ? QSizePolicy::Ignored : QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumWidth(0);
    updateGeometry();
}

QSize RunnerLabel::sizeHint() const {
    // Rounded up with a spare pixel, so a text 80.2 wide asks for 82 and is not cut.
    return {static_cast<int>(std::ceil(style_.width(text_))) + 1,
            static_cast<int>(std::ceil(style_.lineHeight()))};
}

void RunnerLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Only the painted string is shortened; the stored text and the accessible name stay whole.
    const QString shown =
        elided_ ? QFontMetricsF(style_.font()).elidedText(text_, Qt::ElideRight, width()) : text_;
    style_.paint(painter, QRectF(rect()), Qt::AlignCenter, shown);
}

QWidget *dividerLine(QRgb colour, QWidget *parent) {
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain widget fills itself with the palette's Window colour only when this is on.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(colour));
    line->setPalette(palette);
    return line;
}

} // namespace quorlan::sitting
