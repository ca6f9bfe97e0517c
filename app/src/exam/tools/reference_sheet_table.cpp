/*
 * Holds the sheet's content as data: which drawing, where its labels go and how its formulas split
 * into parts. The accessors build their lists on the first call and return the same list by
 * reference afterwards, so callers may keep the references. The order in a list is the order in
 * which the sheet places figures and facts.
 */
#include "exam/tools/reference_sheet_table.h"

namespace quorlan::sitting {
namespace {

FormulaPart text(const QString &value) {
    return {FormulaPartKind::text, value};
}
FormulaPart sup(const QString &value) {
    return {FormulaPartKind::superscript, value};
}
// `top` goes into the part's `text`, `bottom` into `denominator`, which stays empty for the other
// kinds.
FormulaPart frac(const QString &top, const QString &bottom) {
    return {FormulaPartKind::fraction, top, bottom};
}
// Labels default to italics; angle values go through here to stand upright.
FigureLabel upright(const QString &value, double x, double y, double size) {
    return {value, x, y, size, false};
}

// These are set up when the program starts, so the tables that use them must not be asked for by
// another file's static initialisers.
const QString kEll = QStringLiteral("\u2113");
const QString kPi = QStringLiteral("\u03C0");
const QString kRoot = QStringLiteral("\u221A");
const QString kDegree = QStringLiteral("\u00B0");

} // namespace

const std::vector<ReferenceFigure> &referencePlaneFigures() {
    // A label is text, left edge, baseline, size. The circle's two formula lines are the most in
    // this row, so they set its height; another line there would push down all that follows.
    // Spaces inside a part, as in " bh", are the gaps beside a fraction.
    static const std::vector<ReferenceFigure> figures = {
        {"circle",
         {{"r", 60, 38, 11}},
         {{text("A = " + kPi + "r"), sup("2")}, {text("C = 2" + kPi + "r")}}},
        {"rectangle", {{kEll, 56, 20, 11}, {"w", 104, 50, 11}}, {{text("A = " + kEll + "w")}}},
        {"triangle",
         {{"h", 55, 50, 11}, {"b", 42, 84, 11}},
         {{text("A = "), frac("1", "2"), text(" bh")}}},
        {"right_triangle",
         {{"b", 6, 52, 11}, {"c", 60, 44, 11}, {"a", 52, 84, 11}},
         {{text("c"), sup("2"), text(" = a"), sup("2"), text(" + b"), sup("2")}}},
        {"triangle_30_60_90",
         {{"x" + kRoot + "3", 40, 84, 10},
          {"x", 100, 54, 10},
          {"2x", 48, 44, 10},
          upright("30" + kDegree, 26, 66, 8),
          upright("60" + kDegree, 80, 42, 8)},
         {{text("30" + kDegree + "-60" + kDegree + "-90" + kDegree)}}},
        {"triangle_45_45_90",
         {{"s", 46, 84, 10},
          {"s", 90, 54, 10},
          {"s" + kRoot + "2", 44, 44, 10},
          upright("45" + kDegree, 30, 66, 8)},
         {{text("45" + kDegree + "-45" + kDegree + "-90" + kDegree)}}},
    };
    return figures;
}

const std::vector<ReferenceFigure> &referenceSolids() {
    // Figures share the row's width equally, so one more here narrows every cell.
    static const std::vector<ReferenceFigure> figures = {
        {"rectangular_solid",
         {{kEll, 36, 86, 10}, {"h", 14, 60, 10}, {"w", 70, 20, 10}},
         {{text("V = " + kEll + "wh")}}},
        {"cylinder",
         {{"r", 58, 20, 10}, {"h", 78, 48, 10}},
         {{text("V = " + kPi + "r"), sup("2"), text("h")}}},
        {"sphere",
         {{"r", 58, 38, 10}},
         {{text("V = "), frac("4", "3"), text(kPi + "r"), sup("3")}}},
        {"cone",
         {{"h", 38, 46, 10}, {"r", 60, 62, 10}},
         {{text("V = "), frac("1", "3"), text(kPi + "r"), sup("2"), text("h")}}},
        {"pyramid",
         {{"h", 40, 44, 10}, {kEll, 34, 72, 10}, {"w", 74, 66, 10}},
         {{text("V = "), frac("1", "3"), text(kEll + "wh")}}},
    };
    return figures;
}

const std::vector<QString> &referenceFacts() {
    static const std::vector<QString> facts = {
        QStringLiteral("The number of degrees of arc in a circle is 360."),
        QStringLiteral("The number of radians of arc in a circle is 2\u03C0."),
        QStringLiteral("The sum of the measures in degrees of the angles of a triangle is 180."),
    };
    return facts;
}

} // namespace quorlan::sitting
