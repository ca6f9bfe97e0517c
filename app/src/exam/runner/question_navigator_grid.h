#pragma once

#include "exam/runner/question_navigator_cell.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <vector>

namespace quorlan::sitting {

class LucideIcon;

// Where a grid of questions puts its cells, from the width it is given.
struct QuestionGridLayout {
    int columns = 10;
    int count = 0;
    double width = 0;
    double spacing = 12;
    double cell = 40;
    double top = 0; // room above the first row

    int rows() const;
    double slotWidth() const;
    // The slot of the question at `index`: row index / columns, slot
    // index % columns, the last row filled from the start.
    QRectF slot(int index) const;
    // The cell's square, centred in its slot.
    QRectF square(int index) const;
    double height() const;
};

// The module's questions as a grid of cells: the navigator's with ten
// columns and a pin over the current question, the check-your-work page's
// with eleven and no pin.
class QuestionGrid : public QWidget {
    Q_OBJECT

public:
    using CellState = std::function<QuestionCellState(int)>;
    using OnCell = std::function<void(int)>;

    QuestionGrid(int columns, bool showPin, QWidget *parent = nullptr,
                 const QuestionNavigatorStyle &style = QuestionNavigatorStyle::standard());

    void setQuestions(int count, CellState cellState, OnCell onCell);
    int count() const { return static_cast<int>(cells_.size()); }
    int columns() const { return columns_; }
    QuestionGridLayout layoutFor(double width) const;
    QuestionCell *cell(int index) const;
    // The pin's widget while it shows, else none.
    QWidget *pin() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    const QuestionNavigatorStyle &style_;
    int columns_;
    bool showPin_;
    std::vector<QuestionCell *> cells_;
    LucideIcon *pin_;
    int pinned_ = -1;
    OnCell onCell_;
};

} // namespace quorlan::sitting
