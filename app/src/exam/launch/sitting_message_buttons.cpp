/*
 * Flows buttons into centred rows that wrap at the widget's width. place computes one box per
 * button from the size hints; heightForWidth reads the lowest edge from the boxes and resizeEvent
 * applies them, so the reported height and the layout agree. The constructor makes this widget the
 * buttons' Qt parent, and so their owner.
 */
#include "exam/launch/sitting_message_buttons.h"

#include <algorithm>

namespace quorlan::sitting {

SittingMessageButtons::SittingMessageButtons(std::vector<QWidget *> buttons, QWidget *parent)
    : QWidget(parent)
    , buttons_(std::move(buttons)) {
    setObjectName(QStringLiteral("message.buttons"));
    for (QWidget *button : buttons_)
        button->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Three buttons of 100 by 48 at width 230: two fill a row of 212 starting at x 9, the third would
// make 324 and wraps to x 65, y 60.
std::vector<QRect> SittingMessageButtons::place(int width) const {
    std::vector<QRect> boxes;
    std::size_t rowStart = 0;
    int top = 0;
    int rowWidth = 0;
    int rowHeight = 0;
    // Centres the row that ends before `end` and moves below it.
    auto closeRow = [&](std::size_t end) {
        int x = (width - rowWidth) / 2;
        for (std::size_t i = rowStart; i < end; ++i) {
            // A button wider than the widget stays at the left edge instead of starting at a
            // negative x.
            boxes[i].moveTopLeft(QPoint(std::max(0, x), top + (rowHeight - boxes[i].height()) / 2));
            x += boxes[i].width() + kGap;
        }
        top += rowHeight + kGap;
        rowStart = end;
        rowWidth = 0;
        rowHeight = 0;
    };
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const QSize size = buttons_[i]->sizeHint();
        const int grown = rowWidth == 0 ? size.width() : rowWidth + kGap + size.width();
        // The first button of a row is placed even when it is too wide, so no empty row is closed.
        if (rowWidth > 0 && grown > width)
            closeRow(i);
        boxes.emplace_back(QPoint(), size);
        rowWidth = rowWidth == 0 ? size.width() : rowWidth + kGap + size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
    // The loop closes a row only when the next button overflows it, so the last row is still open
    // here.
    if (rowStart < buttons_.size())
        closeRow(buttons_.size());
    return boxes;
}

int SittingMessageButtons::heightForWidth(int width) const {
    int bottom = 0;
    // QRect::bottom() is the last row of pixels inside the box, hence the 1 added.
    for (const QRect &box : place(width))
        bottom = std::max(bottom, box.bottom() + 1);
    return bottom;
}

QSize SittingMessageButtons::sizeHint() const {
    int width = 0;
    for (QWidget *button : buttons_)
        width += (width == 0 ? 0 : kGap) + button->sizeHint().width();
    return QSize(width, heightForWidth(width));
}

QSize SittingMessageButtons::minimumSizeHint() const {
    int width = 0;
    for (QWidget *button : buttons_)
        width = std::max(width, button->sizeHint().width());
    // The narrowest width is that of the widest button, and the height is what wrapping at that
    // width needs.
    return QSize(width, heightForWidth(width));
}

void SittingMessageButtons::resizeEvent(QResizeEvent *) {
    const std::vector<QRect> boxes = place(width());
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setGeometry(boxes[i]);
}

} // namespace quorlan::sitting
