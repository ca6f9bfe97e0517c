// The path-data reader: every command in both forms, implicit repeats,
// numbers, arcs, and each fault with its place in the text.
#include "exam/runner/svg_path.h"

#include <QPainterPath>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace quorlan::sitting {
namespace {

QString number(double value) {
    const double rounded = qRound64(value * 1000) / 1000.0;
    return QString::number(rounded == 0 ? 0 : rounded, 'g', 10);
}

// "M x y", "L x y" and "C x1 y1 x2 y2 x y" per element, to three places.
// Qt keeps quadratic curves as cubic ones.
QString describe(const QPainterPath &path) {
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QString point = number(element.x) + u' ' + number(element.y);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            parts << QStringLiteral("M ") + point;
            break;
        case QPainterPath::LineToElement:
            parts << QStringLiteral("L ") + point;
            break;
        case QPainterPath::CurveToElement:
            parts << QStringLiteral("C ") + point;
            break;
        case QPainterPath::CurveToDataElement:
            parts << point;
            break;
        }
    }
    return parts.join(u' ');
}

QString read(const char *data) {
    return describe(readSvgPath(QString::fromLatin1(data)));
}

struct PathRow {
    const char *data;
    const char *path;
};

TEST(SvgPathTest, ReadsEveryCommandInBothForms) {
    const std::vector<PathRow> rows = {
        // Moves and lines; a repeated move draws lines.
        {"M 10 10 20 20", "M 10 10 L 20 20"},
        {"m 1 1 1 1 1 1", "M 1 1 L 2 2 L 3 3"},
        {"M 1 2 l 3 4 L 10 10", "M 1 2 L 4 6 L 10 10"},
        {"L 1 1 2 2 3 3", "M 0 0 L 1 1 L 2 2 L 3 3"},
        {"M 0 0 H 5 V 5 h -5 v -5", "M 0 0 L 5 0 L 5 5 L 0 5 L 0 0"},
        {"M 2 2 h 3 3 v 1", "M 2 2 L 5 2 L 8 2 L 8 3"},
        // Any command may come first; drawing then starts at the origin.
        {"L 5 5", "M 0 0 L 5 5"},
        // Closing returns to the subpath's start; a relative move after it
        // counts from there.
        {"m 1 1 2 2 z m 1 1", "M 1 1 L 3 3 L 1 1 M 2 2"},
        {"M 0 0 L 4 0 L 4 4 Z L 0 8", "M 0 0 L 4 0 L 4 4 L 0 0 M 0 0 L 0 8"},
        {"M 0 0 L 4 0 L 4 4 z l 1 1", "M 0 0 L 4 0 L 4 4 L 0 0 M 0 0 L 1 1"},
        // Cubic curves; S reflects the last control only right after C or S.
        {"M 0 0 C 1 2 3 4 5 6", "M 0 0 C 1 2 3 4 5 6"},
        {"m 1 1 c 1 1 2 2 3 3", "M 1 1 C 2 2 3 3 4 4"},
        {"M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0", "M 0 0 C 0 10 10 10 10 0 C 10 -10 20 -10 20 0"},
        {"M 0 0 c 0 10 10 10 10 0 s 10 -10 10 0", "M 0 0 C 0 10 10 10 10 0 C 10 -10 20 -10 20 0"},
        {"M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0 S 30 10 30 0",
         "M 0 0 C 0 10 10 10 10 0 C 10 -10 20 -10 20 0 C 20 10 30 10 30 0"},
        {"M 0 0 L 10 0 S 20 10 20 0", "M 0 0 L 10 0 C 10 0 20 10 20 0"},
        {"M 0 0 Q 6 0 6 6 S 9 9 9 0", "M 0 0 C 4 0 6 2 6 6 C 6 6 9 9 9 0"},
        // Quadratic curves (as cubic ones); T reflects only after Q or T.
        {"M 0 0 Q 6 0 6 6", "M 0 0 C 4 0 6 2 6 6"},
        {"m 3 3 q 3 0 3 3", "M 3 3 C 5 3 6 4 6 6"},
        {"M 0 0 Q 3 3 6 0 T 12 0", "M 0 0 C 2 2 4 2 6 0 C 8 -2 10 -2 12 0"},
        {"M 0 0 q 3 3 6 0 t 6 0", "M 0 0 C 2 2 4 2 6 0 C 8 -2 10 -2 12 0"},
        {"M 0 0 T 6 0", "M 0 0 C 0 0 2 0 6 0"},
        {"M 0 0 C 0 3 3 3 6 0 T 12 0", "M 0 0 C 0 3 3 3 6 0 C 6 0 8 0 12 0"},
        // Separators: runs of commas and blanks anywhere, none where a sign
        // or a point ends a number.
        {"M0,0,,10,10", "M 0 0 L 10 10"},
        {",, M 1 1", "M 1 1"},
        {"\tM\r\n1\n1L2,2", "M 1 1 L 2 2"},
        {"M.5-.5L5.,+5e1", "M 0.5 -0.5 L 5 50"},
        {"M 0.5.5 1-2", "M 0.5 0.5 L 1 -2"},
        {"M 1e2 1E-1 L 2e+1 -3.5e0", "M 100 0.1 L 20 -3.5"},
        {"", ""},
        {" , ", ""},
    };
    for (const PathRow &row : rows) {
        SCOPED_TRACE(row.data);
        EXPECT_EQ(read(row.data), QString::fromLatin1(row.path));
    }
}

struct ArcRow {
    const char *label;
    const char *data;
    QPointF end;
    QRectF bounds; // of the drawn curve, to a tenth
    double length;
};

QRectF roundedBounds(const QPainterPath &path) {
    const QRectF box = path.boundingRect();
    const auto tenth = [](double value) { return qRound(value * 10) / 10.0; };
    return QRectF(QPointF(tenth(box.left()), tenth(box.top())),
                  QPointF(tenth(box.right()), tenth(box.bottom())));
}

TEST(SvgPathTest, DrawsArcsAsTheStandardDefinesThem) {
    constexpr double kPi = 3.14159265358979;
    const std::vector<ArcRow> rows = {
        {"sweep 1 turns clockwise on screen, over the top",
         "M 0 0 A 5 5 0 0 1 10 0",
         {10, 0},
         {0, -5, 10, 5},
         5 * kPi},
        {"sweep 0 turns anticlockwise, under",
         "M 0 0 A 5 5 0 0 0 10 0",
         {10, 0},
         {0, 0, 10, 5},
         5 * kPi},
        {"small arc: a quarter turn", "M 0 0 A 5 5 0 0 1 5 5", {5, 5}, {0, 0, 5, 5}, 2.5 * kPi},
        {"large arc: three quarters", "M 0 0 A 5 5 0 1 1 5 5", {5, 5}, {0, -5, 10, 10}, 7.5 * kPi},
        {"radii too small grow to reach the end",
         "M 0 0 A 1 1 0 0 1 10 0",
         {10, 0},
         {0, -5, 10, 5},
         5 * kPi},
        {"negative radii count as positive",
         "M 0 0 A -5 -5 0 0 1 10 0",
         {10, 0},
         {0, -5, 10, 5},
         5 * kPi},
        {"rotation turns the ellipse's axes",
         "M 0 0 A 10 5 90 0 1 0 20",
         {0, 20},
         {0, 0, 5, 20},
         0},
        {"relative end point", "M 10 10 a 5 5 0 0 1 10 0", {20, 10}, {10, 5, 10, 5}, 5 * kPi},
        {"flags need no separators", "M 0 0 a5 5 0 0110 0", {10, 0}, {0, -5, 10, 5}, 5 * kPi},
        {"flags then numbers run together", "M 0 0 a1 1 0 0112 4", {12, 4}, {}, 0},
        {"a zero radius draws a straight line",
         "M 0 0 A 0 5 0 0 1 10 0",
         {10, 0},
         {0, 0, 10, 0},
         10},
        {"an arc back to its start draws nothing",
         "M 3 3 A 5 5 0 0 1 3 3 l 1 1",
         {4, 4},
         {3, 3, 1, 1},
         std::sqrt(2.0)},
    };
    for (const ArcRow &row : rows) {
        SCOPED_TRACE(row.label);
        const QPainterPath path = readSvgPath(QString::fromLatin1(row.data));
        EXPECT_NEAR(path.currentPosition().x(), row.end.x(), 1e-9);
        EXPECT_NEAR(path.currentPosition().y(), row.end.y(), 1e-9);
        if (!row.bounds.isNull()) {
            EXPECT_EQ(roundedBounds(path), row.bounds);
        }
        if (row.length > 0) {
            // Qt measures curves by flattening them, a little long.
            EXPECT_NEAR(path.length(), row.length, row.length * 0.003);
        }
    }
}

TEST(SvgPathTest, RotatedArcPassesThroughTheSideItTurnsTo) {
    // The ellipse stands upright (rx along y after the turn): from the top to
    // the bottom, clockwise on screen, it bulges to the right by ry.
    const QPainterPath path = readSvgPath(u"M 0 0 A 10 5 90 0 1 0 20");
    const QPointF middle = path.pointAtPercent(0.5);
    EXPECT_NEAR(middle.x(), 5, 0.01);
    EXPECT_NEAR(middle.y(), 10, 0.01);
}

TEST(SvgPathTest, ArcClearsTheControlPointThatSWouldReflect) {
    EXPECT_EQ(read("M 0 0 C 0 5 5 5 5 0 A 0 0 0 0 1 10 0 S 20 5 20 0"),
              QStringLiteral("M 0 0 C 0 5 5 5 5 0 L 10 0 C 10 0 20 5 20 0"));
}

struct ErrorRow {
    const char *data;
    const char *message;
    qsizetype offset;
};

TEST(SvgPathTest, FailsWithTheFaultAndItsPlace) {
    const std::vector<ErrorRow> rows = {
        {"5 5", "Path data must start with a command", 0},
        {"  , 7", "Path data must start with a command", 4},
        {"M 0 0 Z 5 5", "Unexpected number after closepath", 8},
        {"M 0 0 z,1", "Unexpected number after closepath", 8},
        // The number 1 ends before the e, and e cannot start a number.
        {"M 1e 2", "Expected a number", 3},
        {"M 0 0 L", "Expected a number", 7},
        {"M 0 0 L 1", "Expected a number", 9},
        {"M .", "Expected a number", 2},
        {"M - 1", "Expected a number", 2},
        {"M +", "Expected a number", 2},
        // Not a command letter: read as the next number of the line.
        {"M 0 0 X 1", "Expected a number", 6},
        {"M 0 0 C 1 2 3 4 5", "Expected a number", 17},
        {"M 0 0 A 5 5 0 2 0 10 0", "Bad arc flag \"2\"", 14},
        {"M 0 0 a 1 1 0 0 x 5 5", "Bad arc flag \"x\"", 16},
        {"M 0 0 A 5 5 0 1", "Expected an arc flag", 15},
        {"M 0 0 A 5 5 0 , ", "Expected an arc flag", 16},
    };
    for (const ErrorRow &row : rows) {
        SCOPED_TRACE(row.data);
        const QString data = QString::fromLatin1(row.data);
        try {
            readSvgPath(data);
            ADD_FAILURE() << "no error";
        } catch (const SvgPathError &error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(row.message));
            EXPECT_EQ(error.offset(), row.offset);
            EXPECT_EQ(error.source(), data);
            EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos);
        }
    }
}

} // namespace
} // namespace quorlan::sitting
