// The runner's looks as data: its three text styles and the metrics of its
// spinners, strip and outlines.
#include "exam/runner/runner_style_metrics.h"
#include "exam/runner/runner_style_text.h"
#include "uikit/controls/dashed_rrect_painter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace quorlan::sitting {
namespace {

// One style with the values expected of it. The label names the row in a failure message, since
// the rows share one loop.
struct TextRow {
    const char *label;
    RunnerTextStyle style;
    QStringList families;
    double size;
    int weight;
    double letterSpacing;
    double lineHeight;
    QRgb colour;
};

TEST(RunnerStyleTest, TextStylesCarryTheirFamiliesAndDefaults) {
    const QStringList arial = {QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                               QStringLiteral("Segoe UI"), QStringLiteral("Roboto")};
    const QStringList segoe = {QStringLiteral("Segoe UI"), QStringLiteral("Helvetica Neue"),
                               QStringLiteral("Arial")};
    const QStringList georgia = {QStringLiteral("Georgia"), QStringLiteral("Times New Roman")};
    // Spacing is the tracking times the size: 0.05 × 20 = 1.0 and −0.01 × 12 = −0.12. Line height
    // is the height factor times the size: 14 × 1.4 = 19.6 and 16 × 1.625 = 26, and the runner's
    // default of 21 at size 14 means a factor of 1.5. The named arguments must follow the order in
    // which their fields are declared, or the initialiser does not compile.
    const std::vector<TextRow> rows = {
        {"runner defaults", runnerText(14), arial, 14, 400, 0, 21, 0xFF0F172B},
        {"runner named arguments",
         runnerText(20, {.colour = 0xFFE7000B, .height = 1.2, .trackingEm = 0.05, .weight = 700}),
         arial, 20, 700, 1.0, 24, 0xFFE7000B},
        {"panel defaults", panelText(14, 1.4), segoe, 14, 400, 0, 19.6, 0xFF0F172A},
        {"panel named arguments",
         panelText(12, 1.5, {.colour = 0xFF475569, .trackingEm = -0.01, .weight = 600}), segoe, 12,
         600, -0.12, 18, 0xFF475569},
        {"serif", serifText(16, 1.625), georgia, 16, 400, 0, 26, 0xFF0F172B},
    };
    for (const TextRow &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.style.families, row.families);
        EXPECT_EQ(row.style.size, row.size);
        EXPECT_EQ(row.style.weight, row.weight);
        // Spacing and line height are products of floating-point numbers, so they are compared
        // within a tolerance, while the values passed through unchanged are compared exactly.
        EXPECT_NEAR(row.style.letterSpacing, row.letterSpacing, 1e-9);
        EXPECT_NEAR(row.style.lineHeight(), row.lineHeight, 1e-9);
        EXPECT_EQ(row.style.colour, row.colour);
        const QFont font = row.style.font();
        EXPECT_EQ(font.families(), row.families);
        // QFont stores pixel sizes as whole numbers, so the font can only carry the rounded size.
        EXPECT_EQ(font.pixelSize(), qRound(row.size));
        EXPECT_EQ(font.weight(), row.weight);
        // Qt keeps spacing in 64ths of a pixel.
        EXPECT_NEAR(font.letterSpacing(), row.letterSpacing, 1.0 / 64);
    }
}

TEST(RunnerStyleTest, DecorationIsDrawnByTheFontUnlessItHasItsOwnColour) {
    // A font's underline is drawn with the pen that draws the text, so it cannot have a colour of
    // its own. A style with a decoration colour therefore leaves the font's underline off, and
    // paint draws the line itself; with both on there would be two lines.
    const RunnerTextStyle plain = runnerText(14, {.decoration = RunnerTextDecoration::underline});
    EXPECT_TRUE(plain.font().underline());
    const RunnerTextStyle coloured = runnerText(
        14, {.decoration = RunnerTextDecoration::underline, .decorationColour = 0xFF2B7FFF});
    EXPECT_FALSE(coloured.font().underline());
    EXPECT_TRUE(runnerText(14, {.decoration = RunnerTextDecoration::lineThrough, .italic = true})
                    .font()
                    .strikeOut());

    // The painted line is in the decoration's colour, under the text.
    QImage image(80, 24, QImage::Format_ARGB32_Premultiplied);
    // An opaque background matters here: the search below looks for one exact colour, which a
    // blended pixel would not match.
    image.fill(Qt::white);
    QPainter painter(&image);
    coloured.paint(painter, QRectF(0, 0, 80, 24), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("____"));
    painter.end();
    // The whole image is searched, so the test depends on the line's colour and not on where the
    // font's metrics place it.
    bool sawDecoration = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sawDecoration = sawDecoration || image.pixel(x, y) == 0xFF2B7FFF;
    EXPECT_TRUE(sawDecoration);
}

TEST(RunnerStyleTest, SpinnersOfTheStatusScreensCalculatorAndBusyButtons) {
    const RunnerSpinnerStyle status = RunnerSpinnerStyle::statusScreen(0xFF155DFC);
    EXPECT_EQ(status.size, 40);
    EXPECT_EQ(status.stroke, 4);
    EXPECT_EQ(status.track, 0xFFE2E8F0u);
    EXPECT_EQ(status.arc, 0xFF155DFCu);
    EXPECT_EQ(status.periodMs, 1000);
    // The sweep runs from −135 to −45, centred on −90, which is the top of the ring in this
    // style's angles.
    EXPECT_EQ(status.arcStartDegrees, -135);
    EXPECT_EQ(status.arcSweepDegrees, 90);

    const RunnerSpinnerStyle &calculator = RunnerSpinnerStyle::graphingCalculator();
    EXPECT_EQ(calculator.size, 32);
    EXPECT_EQ(calculator.stroke, 4);
    EXPECT_EQ(calculator.arc, 0xFF155DFCu);

    const RunnerSpinnerStyle busy = RunnerSpinnerStyle::busyButton(0xFFFFFFFF);
    EXPECT_EQ(busy.size, 18);
    // 1.875 has an exact binary form, so plain equality holds without a tolerance.
    EXPECT_EQ(busy.stroke, 1.875);
    EXPECT_EQ(busy.arc, 0xFFFFFFFFu);
    // A fifth of the full alpha of 255 is 51.
    EXPECT_EQ(qAlpha(busy.track), 51); // 20 % of opaque
    // The track keeps the arc's colour and differs only in alpha. qRgb sets full alpha, so
    // rebuilding the value from its three channels leaves the alpha out of the comparison.
    EXPECT_EQ(qRgb(qRed(busy.track), qGreen(busy.track), qBlue(busy.track)), qRgb(255, 255, 255));
}

TEST(RunnerStyleTest, StripLinesAndFramesHaveTheirMeasures) {
    const ColorRuleStyle &rule = ColorRuleStyle::standard();
    EXPECT_EQ(rule.height, 3);
    // The pitch is one segment plus the gap after it, 48 + 6, and sets the distance between
    // segment starts in the strip.
    EXPECT_EQ(rule.pitch(), 54);
    // The order counts as well as the values, since the strip goes through the colours in this
    // order and then starts over.
    EXPECT_EQ(rule.colours, (std::array<QRgb, 4>{0xFFB91C1C, 0xFFCA8A04, 0xFF15803D, 0xFF0F172A}));

    const CssLineStyle &line = CssLineStyle::standard();
    EXPECT_EQ(line.size, QSizeF(16, 2));
    EXPECT_EQ(line.dash, 6);

    const DashedRRectPainter &frame = runnerDashedFrame();
    EXPECT_EQ(frame.colour(), 0xFFE7EBF3u);
    EXPECT_EQ(frame.radius(), 22);
    EXPECT_EQ(frame.stroke(), 1.5);
    // One dash and one gap make a repeat of 10 along the frame.
    EXPECT_EQ(frame.dash(), 6);
    EXPECT_EQ(frame.gap(), 4);
}

} // namespace
} // namespace quorlan::sitting
