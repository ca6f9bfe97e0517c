/*
 * Lays out question cells in rows and keeps one cell widget per question. The layout struct does
 * pure geometry from a width, while the grid owns the widgets, feeds them their states and moves
 * them to the computed places. Setting the questions and resizing both end in the same placement
 * step, and the height reported to the parent comes from the same layout, so the two agree. A
 * cell's position in the vector is its question index.
 */
#include "exam/runner/question_navigator_grid.h"

#include "exam/runner/runner_icons_view.h"

#include <algorithm>
#include <cmath>

namespace quorlan::sitting {

int QuestionGridLayout::rows() const {
    // Rounds up, so 27 questions in 10 columns give 36 / 10 = 3 rows.
    return columns <= 0 ? 0 : (count + columns - 1) / columns;
}

double QuestionGridLayout::slotWidth() const {
    // Slots share what the gaps leave: a width of 516 with 10 columns and gaps of 12 gives (516 -
    // 108) / 10 = 40.8.
    return (width - (columns - 1) * spacing) / columns;
}

QRectF QuestionGridLayout::slot(int index) const {
    // Integer division, so columns must not be zero here.
    const int row = index / columns;
    const int column = index % columns;
    const double slot = slotWidth();
    return {column * (slot + spacing), top + row * (cell + spacing), slot, cell};
}

QRectF QuestionGridLayout::square(int index) const {
    const QRectF box = slot(index);
    // Centred across the slot only; the slot is exactly one cell high. A slot narrower than the
    // cell lets the square reach into the gaps.
    return {box.center().x() - cell / 2, box.top(), cell, cell};
}

double QuestionGridLayout::height() const {
    const int count = rows();
    // There is no gap after the last row: 3 rows with a top of 12 take 12 + 120 + 24 = 156.
    return count == 0 ? 0 : top + count * cell + (count - 1) * spacing;
}

QuestionGrid::QuestionGrid(int columns, bool showPin, QWidget *parent,
                           const QuestionNavigatorStyle &style)
    : QWidget(parent)
    , style_(style)
    , columns_(columns)
    , showPin_(showPin)
    , pin_(new LucideIcon(lucide::kMapPin, style.pin, style.pinColour, std::nullopt, this)) {
    setObjectName(QStringLiteral("grid"));
    pin_->setObjectName(QStringLiteral("navigator.pin"));
    pin_->hide();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void QuestionGrid::setQuestions(int count, CellState cellState, OnCell onCell) {
    onCell_ = std::move(onCell);
    // Cells are dropped and added at the end only, because each one fixed its index when it was
    // created.
    while (static_cast<int>(cells_.size()) > count) {
        delete cells_.back();
        cells_.pop_back();
    }
    while (static_cast<int>(cells_.size()) < count) {
        const int index = static_cast<int>(cells_.size());
        auto *cell = new QuestionCell(index, this, style_);
        // The handler is looked up at tap time, so reused cells call the newest one.
        cell->setOnTap([this, index] {
            if (onCell_)
                onCell_(index);
        });
        // A child added to a parent that is already visible stays hidden until it is shown.
        cell->show();
        cells_.push_back(cell);
    }
    // Cleared first so that a pin from the previous questions does not linger; if several states
    // are current, the last one gets the pin.
    pinned_ = -1;
    for (int index = 0; index < count; ++index) {
        const QuestionCellState state = cellState ? cellState(index) : QuestionCellState{};
        cells_[static_cast<std::size_t>(index)]->setState(state);
        if (showPin_ && state.current)
            pinned_ = index;
    }
    pin_->setVisible(pinned_ >= 0);
    // Cells created above stack over the older pin, so it is brought back to the front.
    pin_->raise();
    updateGeometry();
    // Placed directly, since an unchanged size would bring no resize event.
    place();
}

QuestionGridLayout QuestionGrid::layoutFor(double width) const {
    // The flags reach past the squares; the grid keeps that much room on
    // every side so none is cut at its edges. The pin needs more above.
    const double overhang = style_.cellFlagOutside;
    // A widget 528 wide leaves 516 for the slots. The top room is 12 with a pin and 6 without in
    // the standard style.
    return {.columns = columns_,
            .count = count(),
            .width = std::max(0.0, width - overhang * 2),
            .spacing = style_.gridSpacing,
            .cell = style_.cell,
            .top = showPin_ ? std::max(style_.pinAbove, overhang) : overhang};
}

QuestionCell *QuestionGrid::cell(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return cells_[static_cast<std::size_t>(index)];
}

QWidget *QuestionGrid::pin() const {
    return pinned_ >= 0 ? pin_ : nullptr;
}

int QuestionGrid::heightForWidth(int width) const {
    if (count() == 0)
        return 0;
    // The layout's height covers only the room above, so the bottom overhang is added: 156 + 6 =
    // 162 for three pinned rows.
    return static_cast<int>(std::ceil(layoutFor(width).height() + style_.cellFlagOutside));
}

QSize QuestionGrid::sizeHint() const {
    const int width =
        static_cast<int>(columns_ * style_.cell + (columns_ - 1) * style_.gridSpacing);
    return {width, heightForWidth(width)};
}

QSize QuestionGrid::minimumSizeHint() const {
    return {0, 0};
}

void QuestionGrid::resizeEvent(QResizeEvent *) {
    place();
}

void QuestionGrid::place() {
    const QuestionGridLayout layout = layoutFor(width());
    // The layout's x starts at zero without the side overhang, whereas its y already includes the
    // top room, so only x is shifted here.
    const double left = style_.cellFlagOutside;
    for (int index = 0; index < count(); ++index) {
        QuestionCell *cell = cells_[static_cast<std::size_t>(index)];
        const QRectF square = layout.square(index);
        // Moving sets the widget's corner, so the overhang is taken off to land the inner square
        // on its spot.
        cell->move(static_cast<int>(std::round(left + square.left() - cell->overhang())),
                   static_cast<int>(std::round(square.top() - cell->overhang())));
    }
    if (pinned_ >= 0) {
        const QRectF square = layout.square(pinned_);
        // Centred over the square: at a width of 528 the first pin lands at 6 + 20.4 - 8 = 18.4,
        // rounded to 18, with y = 12 - 12 = 0.
        pin_->move(static_cast<int>(std::round(left + square.center().x() - style_.pin / 2.0)),
                   static_cast<int>(std::round(square.top() - style_.pinAbove)));
    }
}

} // namespace quorlan::sitting
