/*
 * Packs items into right-aligned lines with a single routine, arrange, that either measures or
 * places. Qt asks heightForWidth for a height and later passes the final rectangle to setGeometry;
 * both go through arrange, so the height reported and the lines placed follow the same breaks. The
 * layout owns each item from addItem until takeAt hands it back or the destructor deletes it.
 */
#include "uikit/controls/end_wrap_layout.h"

#include <QWidget>
#include <algorithm>

namespace quorlan {

EndWrapLayout::EndWrapLayout(int spacing, int lineSpacing, QWidget *parent)
    : QLayout(parent)
    , spacing_(spacing)
    , lineSpacing_(lineSpacing) {}

EndWrapLayout::~EndWrapLayout() {
    for (QLayoutItem *item : items_)
        delete item;
}

void EndWrapLayout::addItem(QLayoutItem *item) {
    items_.push_back(item);
}

int EndWrapLayout::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem *EndWrapLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

// The item leaves the list undeleted and belongs to the caller from here on. A null result for a
// bad index is what ends the usual loop that calls takeAt(0) until the layout is empty.
QLayoutItem *EndWrapLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem *item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

int EndWrapLayout::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const int inner = arrange(QRect(0, 0, width - margins.left() - margins.right(), 0), false);
    return inner + margins.top() + margins.bottom();
}

QSize EndWrapLayout::sizeHint() const {
    // Everything on one line.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    // Three shown items have two gaps. The floor of 0 keeps a layout with nothing shown from
    // getting a negative gap.
    width += std::max(0, shown - 1) * spacing_;
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

QSize EndWrapLayout::minimumSize() const {
    // One item a line, each as narrow as it allows.
    QSize result;
    for (QLayoutItem *item : items_) {
        if (!item->isEmpty())
            result = result.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return result + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void EndWrapLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    arrange(rect.marginsRemoved(contentsMargins()), true);
}

int EndWrapLayout::arrange(const QRect &area, bool apply) const {
    struct Placed {
        QLayoutItem *item;
        QSize size;
    };
    std::vector<Placed> line;
    int lineWidth = 0;
    int lineHeight = 0;
    int top = area.top();
    bool firstLine = true;

    const auto finishLine = [&] {
        if (line.empty())
            return;
        if (!firstLine)
            top += lineSpacing_;
        if (apply) {
            int x = area.right() + 1 - lineWidth;
            for (const Placed &placed : line) {
                const int y = top + (lineHeight - placed.size.height()) / 2;
                placed.item->setGeometry(QRect(QPoint(x, y), placed.size));
                x += placed.size.width() + spacing_;
            }
        }
        top += lineHeight;
        firstLine = false;
        line.clear();
        lineWidth = 0;
        lineHeight = 0;
    };

    const int room = std::max(0, area.width());
    for (QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint().boundedTo(item->maximumSize());
        size.setWidth(std::min(size.width(), room));
        // With room 200 and spacing 8, two items of 90 need 188 and share a line; a third of 50
        // would need 246 and starts the next one.
        const int needed = line.empty() ? size.width() : lineWidth + spacing_ + size.width();
        if (!line.empty() && needed > room)
            finishLine();
        // Worked out again because finishLine may just have emptied the line, which makes `needed`
        // out of date.
        lineWidth = line.empty() ? size.width() : lineWidth + spacing_ + size.width();
        lineHeight = std::max(lineHeight, size.height());
        line.push_back({item, size});
    }
    // The loop closes a line only when another item overflows it, so the last one is still open
    // here.
    finishLine();
    return top - area.top();
}

} // namespace quorlan
