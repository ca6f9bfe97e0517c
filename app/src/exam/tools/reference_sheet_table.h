#pragma once

#include <QString>
#include <vector>

namespace quorlan::sitting {

// A label on a figure, in the figures' 120 x 90 design space: its left edge
// and baseline, its font size, and whether it is set in italics.
struct FigureLabel {
    QString text;
    double x;
    double y;
    double size;
    bool italic = true;
};

enum class FormulaPartKind { text, superscript, fraction };

// A piece of a formula line: plain text, a superscript, or a small stacked
// fraction (text over denominator).
struct FormulaPart {
    FormulaPartKind kind;
    QString text;
    QString denominator = {};
};

using FormulaLine = std::vector<FormulaPart>;

// One figure of the sheet: which drawing, its labels and formula lines.
struct ReferenceFigure {
    QString drawing;
    std::vector<FigureLabel> labels;
    std::vector<FormulaLine> formulas;
};

// The plane figures and the special right triangles.
const std::vector<ReferenceFigure> &referencePlaneFigures();
// The solids.
const std::vector<ReferenceFigure> &referenceSolids();
// The three facts under the figures, in order.
const std::vector<QString> &referenceFacts();

} // namespace quorlan::sitting
