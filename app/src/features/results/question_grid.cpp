/*
 * Builds the whole grid once, in the constructor: for each module in order a heading and rows of
 * cells, then one legend row. Sorting works on a copied module list and on pointers to the
 * questions, so the given result stays unchanged. Each cell's tap handler carries its own copy of
 * the question and of the callback, so taps work after the result is gone. Qt's parent ownership
 * frees the widgets; the kept cell list only refers to them.
 */
#include "features/results/question_grid.h"

#include "features/results/question_cell.h"
#include "features/results/result_style.h"
#include "uikit/controls/icon_view.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace quorlan {

namespace {

// A round dot of one outcome's colour in the legend.
class LegendDot final : public QWidget {
public:
    // The widget's side is cut to a whole number while the circle is drawn with the exact value,
    // so a fractional side would be clipped at the edge.
    LegendDot(QRgb colour, double side)
        : colour_(colour)
        , side_(side) {
        setFixedSize(static_cast<int>(side), static_cast<int>(side));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colour_));
        painter.drawEllipse(QRectF(0, 0, side_, side_));
    }

private:
    QRgb colour_;
    double side_;
};

// The mark arrives without a parent; adding the entry to the row hands it to the widget that owns
// the row's layout.
void addLegendEntry(QHBoxLayout *row, QWidget *mark, const QString &label, int gap) {
    auto *entry = new QHBoxLayout;
    entry->setSpacing(gap);
    entry->addWidget(mark, 0, Qt::AlignVCenter);
    entry->addWidget(new StyledLabel(label, AppText::small()));
    row->addLayout(entry);
}

} // namespace

QuestionGrid::QuestionGrid(const PastpaperResult &result, OpenQuestion onOpen, QWidget *parent)
    : QWidget(parent) {
    const ResultStyle &style = ResultStyle::standard();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.lineGap);

    std::vector<ModuleScore> modules = result.modules;
    std::ranges::stable_sort(modules, {}, &ModuleScore::order);
    // A module with no matching questions still gets its heading, above an empty grid.
    for (const ModuleScore &module : modules) {
        auto *heading =
            new StyledLabel(QStringLiteral("Module %1").arg(module.order), AppText::cardTitle());
        column->addWidget(heading);

        // These point into the result's own list, which is enough because they are used only
        // within this constructor.
        std::vector<const QuestionResult *> questions;
        for (const QuestionResult &question : result.questions) {
            if (question.moduleId == module.moduleId) {
                questions.push_back(&question);
            }
        }
        // Stable, so questions with the same order number keep the sequence they had in the
        // result.
        std::ranges::stable_sort(questions, {},
                                 [](const QuestionResult *question) { return question->order; });
        auto *cells = new QGridLayout;
        cells->setSpacing(style.cellGap);
        int index = 0;
        for (const QuestionResult *question : questions) {
            QuestionResult copy = *question;
            auto *cell = new QuestionCell(*question, [onOpen, copy] {
                if (onOpen) {
                    onOpen(copy);
                }
            });
            cells_.push_back(cell);
            // Fills row by row: with 15 columns, index 14 is the last cell of row 0 and index 15
            // starts row 1 at column 0.
            cells->addWidget(cell, index / style.cellColumns, index % style.cellColumns);
            ++index;
        }
        // The column after the last cell takes the spare width, so cells stay packed to the left
        // even in a short row.
        cells->setColumnStretch(style.cellColumns, 1);
        column->addLayout(cells);
        column->addSpacing(style.lineGap);
    }

    auto *legend = new QHBoxLayout;
    legend->setSpacing(style.sectionGap);
    const int gap = style.legendGap;
    const auto dot = [&](QRgb colour) { return new LegendDot(colour, style.legendDotSize); };
    addLegendEntry(legend, dot(style.correct), QStringLiteral("Correct"), gap);
    addLegendEntry(legend, dot(style.toReview), QStringLiteral("To review"), gap);
    addLegendEntry(legend, dot(style.skipped), QStringLiteral("Skipped"), gap);
    addLegendEntry(legend, new IconView(style.flagIcon, style.legendFlagSize, style.flag),
                   QStringLiteral("Marked for review"), gap);
    legend->addStretch(1);
    column->addLayout(legend);
}

} // namespace quorlan
