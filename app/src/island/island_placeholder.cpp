/*
 * Paints a centred, wrapped text on a filled background, with two shared styles that supply the
 * colours, the text style and the padding.
 */
#include "island/island_placeholder.h"

#include "uikit/theme/app_palette.h"
#include "uikit/theme/app_text.h"

#include <QPainter>
#include <utility>

namespace quorlan::island {

const IslandPlaceholderStyle &IslandPlaceholderStyle::fakeIsland() {
    // Built on the first call and kept until the program ends, which matters because a placeholder
    // stores a reference to its style, not a copy.
    static const IslandPlaceholderStyle style{palette::kSubtleGrey,
                                              AppText::bodyMuted().withColour(palette::kMuted), 16};
    return style;
}

const IslandPlaceholderStyle &IslandPlaceholderStyle::unavailable() {
    static const IslandPlaceholderStyle style{palette::kSubtleGrey,
                                              AppText::body().withColour(palette::kFaint), 24};
    return style;
}

IslandPlaceholder::IslandPlaceholder(const IslandPlaceholderStyle &style, QString text,
                                     QWidget *parent)
    : QWidget(parent)
    , style_(style)
    , text_(std::move(text)) {
    // Qt then skips clearing the widget before a paint, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void IslandPlaceholder::setText(QString text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    update();
}

void IslandPlaceholder::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(style_.background));
    // With a padding of 24, a 200 by 100 widget leaves a 152 by 52 box for the text.
    const QRectF box =
        rect().adjusted(style_.padding, style_.padding, -style_.padding, -style_.padding);
    style_.text.paint(painter, font(), box, Qt::AlignCenter | Qt::TextWordWrap, text_);
}

} // namespace quorlan::island
