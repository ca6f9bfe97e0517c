/*
 * Paints a static math sheet from three tables and works out how tall it must be for a given
 * width. paintEvent() walks downwards with a running y: tag, plane row, caption, solids row, rule,
 * wrapped facts; a row goes from paintRow() to paintFigure() to paintFormula(). heightForWidth()
 * adds up the same constants and helper heights without painting, so a change to one of the two
 * needs the same change in the other. makeReferenceSheet() puts the widget in a scroll area inside
 * a floating panel, which relies on that height.
 */
#include "exam/tools/reference_sheet.h"

#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_style_text.h"
#include "exam/tools/floating_panel.h"
#include "exam/tools/reference_sheet_drawings.h"
#include "exam/tools/reference_sheet_table.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <algorithm>
#include <cmath>

namespace quorlan::sitting {
namespace {

namespace p = runner_palette;

constexpr int kMargin = 20;
constexpr double kFigureWidth = 110;
constexpr double kFigureHeight = 78;
constexpr double kDesignWidth = 120;
constexpr double kDesignHeight = 90;
constexpr double kCellGap = 16;
constexpr double kFormulaGap = 6;
constexpr double kFormulaSize = 13;
constexpr double kFormulaLine = 13 * 1.25;
constexpr double kSupSize = 9.1;
constexpr double kSupRaise = 4.29;
constexpr double kFracSize = 9.75;
constexpr double kFracSpace = 2;
constexpr double kTagAfter = 8;
constexpr double kCaptionSpace = 12;
constexpr double kFactsAbove = 16;
constexpr double kFactsBelowRule = 12;
constexpr double kFactGap = 4;
constexpr QRgb kTagBackground = p::kSlate900;
constexpr QRgb kCaptionInk = p::kSlate500;
constexpr QRgb kRule = p::kSlate200;
constexpr QRgb kFactInk = p::kSlate600;
constexpr QRgb kLabelInk = 0xFF0F172A;

RunnerTextStyle tagStyle() {
    return runnerText(10, {.colour = p::kWhite, .height = 1.5, .trackingEm = 0.1, .weight = 700});
}
RunnerTextStyle captionStyle() {
    return runnerText(11, {.colour = kCaptionInk, .height = 1.5, .weight = 600});
}
RunnerTextStyle factStyle() {
    return runnerText(12, {.colour = kFactInk, .height = 1.5});
}
RunnerTextStyle formulaStyle(double size, double height) {
    return serifText(size, height);
}

bool hasFraction(const FormulaLine &line) {
    return std::any_of(line.begin(), line.end(), [](const FormulaPart &part) {
        return part.kind == FormulaPartKind::fraction;
    });
}

// Numerator and denominator boxes with a bar 1 thick between them: 2 * 9.75 + 1 = 20.5.
double fractionHeight() {
    return 2 * kFracSize + 1;
}

// A plain line is 16.25 high, a line with a fraction 20.5, so measuring and painting both have to
// take the height from here.
double lineHeight(const FormulaLine &line) {
    return hasFraction(line) ? std::max(kFormulaLine, fractionHeight()) : kFormulaLine;
}

// Drawing box, gap and formula lines. The circle has two plain lines: 78 + 6 + 2 * 16.25 = 116.5;
// a figure with one fraction line comes to 104.5.
double figureHeight(const ReferenceFigure &figure) {
    double height = kFigureHeight + kFormulaGap;
    for (const FormulaLine &line : figure.formulas) {
        height += lineHeight(line);
    }
    return height;
}

double rowHeight(const std::vector<ReferenceFigure> &row) {
    double height = 0;
    for (const ReferenceFigure &figure : row) {
        height = std::max(height, figureHeight(figure));
    }
    return height;
}

// Advance of one part, measured with the very fonts paintFormula() draws with. If the two
// differed, parts would overlap or drift apart and the line would sit off centre. A fraction is as
// wide as its wider half plus 2 on each side.
double partWidth(const FormulaPart &part) {
    switch (part.kind) {
    case FormulaPartKind::text:
        return formulaStyle(kFormulaSize, 1.25).width(part.text);
    case FormulaPartKind::superscript:
        return formulaStyle(kSupSize, 1.0).width(part.text);
    case FormulaPartKind::fraction:
        return std::max(formulaStyle(kFracSize, 1.0).width(part.text),
                        formulaStyle(kFracSize, 1.0).width(part.denominator)) +
               2 * kFracSpace;
    }
    return 0;
}

// One formula line centred on `centreX`, its box starting at `top`.
void paintFormula(QPainter &painter, const FormulaLine &line, double centreX, double top) {
    double width = 0;
    for (const FormulaPart &part : line) {
        width += partWidth(part);
    }
    const double height = lineHeight(line);
    const RunnerTextStyle text = formulaStyle(kFormulaSize, 1.25);
    const QFontMetricsF metrics(text.font());
    // The text's line box is centred in the line's height, then the font's own height in that box.
    // Beside a fraction the first term is (20.5 - 16.25) / 2 = 2.125; on a plain line it is 0.
    const double baseline = top + (height - kFormulaLine) / 2 +
                            (kFormulaLine - metrics.height()) / 2 + metrics.ascent();
    double x = centreX - width / 2;
    for (const FormulaPart &part : line) {
        const double w = partWidth(part);
        if (part.kind == FormulaPartKind::text) {
            painter.setFont(text.font());
            painter.setPen(QColor::fromRgba(text.colour));
            painter.drawText(QPointF(x, baseline), part.text);
        } else if (part.kind == FormulaPartKind::superscript) {
            const RunnerTextStyle sup = formulaStyle(kSupSize, 1.0);
            painter.setFont(sup.font());
            painter.setPen(QColor::fromRgba(sup.colour));
            painter.drawText(QPointF(x, baseline - kSupRaise), part.text);
        } else {
            const RunnerTextStyle small = formulaStyle(kFracSize, 1.0);
            // The bar straddles the middle, half a unit each way; the numerator box ends where it
            // starts and the denominator box begins where it ends.
            const double middle = top + height / 2;
            small.paint(painter, QRectF(x, middle - kFracSize - 0.5, w, kFracSize), Qt::AlignCenter,
                        part.text);
            painter.fillRect(QRectF(x + kFracSpace, middle - 0.5, w - 2 * kFracSpace, 1),
                             QColor::fromRgba(small.colour));
            small.paint(painter, QRectF(x, middle + 0.5, w, kFracSize), Qt::AlignCenter,
                        part.denominator);
        }
        x += w;
    }
}

// One figure: its drawing and labels fitted to the box, then its formulas.
void paintFigure(QPainter &painter, const ReferenceFigure &figure, double centreX, double bottom) {
    // The caller gives the bottom edge, so figures with fewer formula lines start lower and the
    // last lines of a row end level.
    const double top = bottom - figureHeight(figure);
    const QRectF box(centreX - kFigureWidth / 2, top, kFigureWidth, kFigureHeight);
    // One scale for both axes keeps circles round: min(110 / 120, 78 / 90) = 0.867. The drawing is
    // then 104 x 78, and the origin moves it 3 to the right to centre it in the box.
    const double s = std::min(box.width() / kDesignWidth, box.height() / kDesignHeight);
    const QPointF origin(box.x() + (box.width() - kDesignWidth * s) / 2,
                         box.y() + (box.height() - kDesignHeight * s) / 2);
    painter.save();
    painter.translate(origin);
    painter.scale(s, s);
    paintReferenceDrawing(painter, figure.drawing);
    // Labels and formulas are placed in widget coordinates, so the scaling has to end here.
    painter.restore();
    for (const FigureLabel &label : figure.labels) {
        // Scaled by hand rather than by the painter: size 11 becomes about 9.5, and the position
        // (60, 38) becomes (52, 32.9) from the origin.
        RunnerTextStyle look = runnerText(label.size * s, {.colour = kLabelInk, .height = 1.0});
        look.italic = label.italic;
        painter.setFont(look.font());
        painter.setPen(QColor::fromRgba(kLabelInk));
        painter.drawText(origin + QPointF(label.x * s, label.y * s), label.text);
    }
    double y = box.bottom() + kFormulaGap;
    for (const FormulaLine &line : figure.formulas) {
        paintFormula(painter, line, centreX, y);
        y += lineHeight(line);
    }
}

// A row: n equal cells with gaps between, each figure centred on its cell
// and standing on the row's bottom.
void paintRow(QPainter &painter, const std::vector<ReferenceFigure> &row, double left, double width,
              double top) {
    const auto n = static_cast<double>(row.size());
    // At a widget width of 678 the inner width is 638, so six figures get cells of (638 - 5 * 16)
    // / 6 = 93 and centres 109 apart.
    const double cell = (width - (n - 1) * kCellGap) / n;
    const double bottom = top + rowHeight(row);
    for (std::size_t index = 0; index < row.size(); ++index) {
        const double centre = left + static_cast<double>(index) * (cell + kCellGap) + cell / 2;
        paintFigure(painter, row[index], centre, bottom);
    }
}

double tagHeight() {
    return tagStyle().lineHeight() + 4;
}

// Lines a fact takes in `width`.
double factLines(const QString &text, double width) {
    // Divides the wrapped height by the font's line spacing and rounds, which gives a whole count
    // of lines; the 1e4 leaves room for the wrapped text. At least 1 is returned, so an empty fact
    // still takes a line.
    const QFontMetricsF metrics(factStyle().font());
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e4), Qt::TextWordWrap, text);
    return std::max(1.0, std::round(bounds.height() / metrics.lineSpacing()));
}

// Space around the rule, the rule itself, then the facts with a gap between neighbours but none
// before the first. `width` has to be the inner width that paintEvent() wraps with.
double factsHeight(double width) {
    double height = kFactsAbove + 1 + kFactsBelowRule;
    for (std::size_t index = 0; index < referenceFacts().size(); ++index) {
        height += factLines(referenceFacts()[index], width) * factStyle().lineHeight() +
                  (index > 0 ? kFactGap : 0);
    }
    return height;
}

} // namespace

ReferenceSheetContent::ReferenceSheetContent(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("reference.content"));
    setAccessibleName(QStringLiteral("Reference Sheet"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The scroll area looks at this flag in the size policy to ask for a height that suits its
    // width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ReferenceSheetContent::heightForWidth(int width) const {
    const double inner = width - 2 * kMargin;
    // Of these terms only factsHeight() depends on the width. The sum is rounded up so the last
    // line isn't cut by a fraction of a unit.
    const double height = kMargin + tagHeight() + kTagAfter + rowHeight(referencePlaneFigures()) +
                          2 * kCaptionSpace + captionStyle().lineHeight() +
                          rowHeight(referenceSolids()) + factsHeight(inner) + kMargin;
    return static_cast<int>(std::ceil(height));
}

QSize ReferenceSheetContent::sizeHint() const {
    return {678, heightForWidth(678)};
}

QSize ReferenceSheetContent::minimumSizeHint() const {
    return {300, heightForWidth(300)};
}

void ReferenceSheetContent::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double left = kMargin;
    const double width = this->width() - 2 * kMargin;
    double y = kMargin;

    const RunnerTextStyle tag = tagStyle();
    const QString tagText = QStringLiteral("REFERENCE");
    const QRectF tagBox(left, y, tag.width(tagText) + 16, tagHeight());
    QPainterPath tagShape;
    tagShape.addRoundedRect(tagBox, 4, 4);
    painter.fillPath(tagShape, QColor::fromRgba(kTagBackground));
    tag.paint(painter, tagBox.adjusted(8, 2, -8, -2), Qt::AlignCenter, tagText);
    y += tagBox.height() + kTagAfter;

    paintRow(painter, referencePlaneFigures(), left, width, y);
    y += rowHeight(referencePlaneFigures()) + kCaptionSpace;
    const RunnerTextStyle caption = captionStyle();
    caption.paint(painter, QRectF(left, y, width, caption.lineHeight()), Qt::AlignHCenter,
                  QStringLiteral("Special Right Triangles"));
    y += caption.lineHeight() + kCaptionSpace;
    paintRow(painter, referenceSolids(), left, width, y);
    y += rowHeight(referenceSolids()) + kFactsAbove;

    painter.fillRect(QRectF(left, y, width, 1), QColor::fromRgba(kRule));
    y += 1 + kFactsBelowRule;
    const RunnerTextStyle fact = factStyle();
    for (const QString &text : referenceFacts()) {
        const double height = factLines(text, width) * fact.lineHeight();
        fact.paint(painter, QRectF(left, y, width, height), Qt::TextWordWrap | Qt::AlignLeft, text);
        y += height + kFactGap;
    }
}

FloatingPanel *makeReferenceSheet(std::function<void()> onClose, QWidget *overlay) {
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("reference.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width, so the facts wrap again on resize and only
    // vertical scrolling is left.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = scroll->palette();
    // With a transparent window colour the scroll area and the content inheriting it show no
    // background of their own, so what lies beneath stays visible.
    palette.setColor(QPalette::Window, Qt::transparent);
    scroll->setPalette(palette);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new ReferenceSheetContent;
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    FloatingPanelConfig config;
    config.title = QStringLiteral("Reference Sheet");
    config.onClose = std::move(onClose);
    config.initialRect = QRectF(160, 90, 720, 560);
    config.minSize = QSizeF(460, 380);
    config.panelKey = QStringLiteral("panel.reference");
    return new FloatingPanel(std::move(config), scroll, overlay);
}

} // namespace quorlan::sitting
