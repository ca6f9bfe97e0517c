// The runner's drawn decorations: the colour strip, the sample lines, the
// evenly dashed box and the ring spinner.
#include "app_look.h"
#include "exam/runner/runner_style_color_rule.h"
#include "exam/runner/runner_style_css_border.h"
#include "exam/runner/runner_style_css_line.h"
#include "exam/runner/runner_style_spinner.h"
#include "exam/runner/runner_style_text.h"
#include "test_output.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <vector>

namespace quorlan::sitting {
namespace {

TEST(ColorRuleTest, SegmentsCycleTheFourColoursWithGapsAndCutAtTheEdge) {
    using Segment = ZuvColorRule::Segment;
    // Segments are 48 wide and start every 54, which leaves a gap of 6. The second would run from
    // 54 to 102, so at a width of 100 it is cut to 46.
    EXPECT_EQ(ZuvColorRule::segments(100),
              (std::vector<Segment>{{QRectF(0, 0, 48, 3), 0xFFB91C1C},
                                    {QRectF(54, 0, 46, 3), 0xFFCA8A04}}));
    const std::vector<Segment> wide = ZuvColorRule::segments(300);
    // Segments start at 0, 54, 108, 162, 216 and 270, and the next start, 324, lies past 300. The
    // size is asserted because the lines below index up to 5.
    ASSERT_EQ(wide.size(), 6u);
    EXPECT_EQ(wide[3].colour, 0xFF0F172Au);
    EXPECT_EQ(wide[4].colour, 0xFFB91C1Cu) << "the colours start over";
    // The sixth segment starts at 5 × 54 = 270 and has 30 left of its 48.
    EXPECT_EQ(wide[5].rect, QRectF(270, 0, 30, 3));
    EXPECT_TRUE(ZuvColorRule::segments(0).empty());

    // Painted crisp: the gap stays clear, edges are whole pixels.
    ZuvColorRule rule;
    rule.resize(100, 3);
    EXPECT_EQ(rule.height(), 3);
    QImage image(100, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Passing DrawChildren alone leaves out the window background, which would otherwise fill the
    // gaps and make the alpha checks below fail.
    rule.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixel(47, 1), 0xFFB91C1Cu);
    EXPECT_EQ(qAlpha(image.pixel(48, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(53, 1)), 0);
    EXPECT_EQ(image.pixel(54, 1), 0xFFCA8A04u);
    EXPECT_EQ(image.pixel(99, 2), 0xFFCA8A04u);
}

// Reduces a path to one bounding box per separate mark. toFillPolygons merges subpaths that
// overlap, so the number of boxes is the number of marks only while the marks stay apart.
QList<QRectF> markBoxes(const QPainterPath &marks) {
    QList<QRectF> boxes;
    for (const QPolygonF &polygon : marks.toFillPolygons())
        boxes << polygon.boundingRect();
    // Sorting by left edge makes the comparison independent of the order in which the marks were
    // added to the path.
    std::sort(boxes.begin(), boxes.end(),
              [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
    return boxes;
}

TEST(CssLineTest, SolidDashedAndDottedSamples) {
    const QSizeF sample(16, 2);
    EXPECT_EQ(markBoxes(CssLine::marks(CssBorderStyle::solid, sample)),
              QList<QRectF>{QRectF(0, 0, 16, 2)});
    // At 16 wide the single dash stays at the left edge. At 40, three dashes of 6 leave 22 for two
    // gaps of 11, hence the starts at 0, 17 and 34.
    EXPECT_EQ(markBoxes(CssLine::marks(CssBorderStyle::dashed, sample)),
              QList<QRectF>{QRectF(0, 0, 6, 2)});
    // Wider, the dashes spread so the last ends at the right edge.
    EXPECT_EQ(markBoxes(CssLine::marks(CssBorderStyle::dashed, QSizeF(40, 2))),
              (QList<QRectF>{QRectF(0, 0, 6, 2), QRectF(17, 0, 6, 2), QRectF(34, 0, 6, 2)}));

    const QList<QRectF> dots = markBoxes(CssLine::marks(CssBorderStyle::dotted, sample));
    ASSERT_EQ(dots.size(), 4);
    // Dots are as wide as the line is thick, 2, and repeat every 4. The fourth covers 12 to 14, so
    // the last 2 pixels stay clear.
    const double centres[] = {1, 5, 9, 13};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(dots[i].center().x(), centres[i], 0.01);
        EXPECT_NEAR(dots[i].center().y(), 1, 0.01);
        // The tolerance is there because toFillPolygons turns curves into short straight edges, so
        // the box of a curved mark need not measure exactly 2.
        EXPECT_NEAR(dots[i].width(), 2, 0.05);
    }

    CssLine line(0xFF314158, CssBorderStyle::dashed);
    EXPECT_EQ(line.size(), QSize(16, 2));
    QImage image(16, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    line.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Column 3 lies inside the only dash, 0 to 6, and column 10 lies beyond it.
    EXPECT_EQ(image.pixel(3, 1), 0xFF314158u);
    EXPECT_EQ(qAlpha(image.pixel(10, 1)), 0);
}

TEST(CssBorderBoxTest, DashesShareEachOutlineEvenly) {
    // The counts fit a length divided by 6: 9 / 6 = 1.5 gives 2, 8.99 / 6 is just under 1.5 and
    // gives 1, and 63 / 6 = 10.5 gives 11. For 0.5 the quotient rounds to 0 and is raised to 1.
    struct Row {
        double length;
        int dashes;
    };
    // Rounded to the nearest whole count, halves up, and never below one.
    for (const Row &row : {Row{0.5, 1}, Row{2.9, 1}, Row{9, 2}, Row{8.99, 1}, Row{60, 10},
                           Row{63, 11}, Row{62.9, 10}}) {
        SCOPED_TRACE(row.length);
        EXPECT_EQ(CssBorderBox::dashCount(row.length), row.dashes);
    }

    // A 26 × 26 box: the outline runs 25 × 25 around, 100 long, 17 dashes
    // whose ink covers half of it.
    const QRectF area(0, 0, 26, 26);
    // The outline runs half a pixel inside each edge, along the middle of a one-pixel border, so
    // each side is 25. Then 100 / 6 = 16.67 rounds to the 17 dashes counted below.
    EXPECT_NEAR(CssBorderBox::outline(area, 0).length(), 100, 1e-6);
    const QPainterPath dashes = CssBorderBox::dashes(area, 0);
    // Each dash is a polygon of its own as long as no two touch, so the polygon count is the dash
    // count.
    EXPECT_EQ(dashes.toFillPolygons().size(), 17);
    // Even a tiny box gets its one dash.
    EXPECT_FALSE(CssBorderBox::dashes(QRectF(0, 0, 1.5, 1.5), 0).isEmpty());

    auto *child = new QLabel(QStringLiteral("A"));
    CssBorderBox box(0xFF90A1B9, 8, child);
    box.resize(40, 30);
    // Qt holds back the resize event of a hidden widget until it is shown, so the child's geometry
    // is read only after this call.
    box.show();
    // The border takes one pixel on each side, which leaves 40 − 2 by 30 − 2 for the child.
    EXPECT_EQ(child->geometry(), QRect(1, 1, 38, 28));
}

TEST(BorderSpinnerTest, DrawsTheTrackAndAQuarterArcThatTurns) {
    const RunnerSpinnerStyle style = RunnerSpinnerStyle::statusScreen(0xFF155DFC);
    // Each call paints on a fresh transparent image, so nothing of an earlier turn shows through.
    // The painter is ended before the image is returned, because it must be finished with its
    // device by then.
    const auto draw = [&](double turn) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        BorderSpinner::paint(painter, QRectF(0, 0, 40, 40), style, turn);
        painter.end();
        return image;
    };
    // The arc spans from upper left to upper right: the top of the ring.
    const QPoint top(20, 2);
    // The ring is 4 thick in a box of 40, so offsets 2 and 37 both fall within its band, away from
    // the smoothed edges.
    const QPoint bottom(20, 37);
    const QPoint right(37, 20);
    const QImage still = draw(0);
    EXPECT_EQ(still.pixel(top), 0xFF155DFCu);
    EXPECT_EQ(still.pixel(bottom), 0xFFE2E8F0u);
    EXPECT_EQ(qAlpha(still.pixel(20, 20)), 0) << "the centre stays open";
    // A quarter turn later it sits on the right.
    const QImage turned = draw(0.25);
    // The turn is a fraction of a full circle: 0.25 moves the arc by 90 degrees from the top to
    // the right, and the top shows the track again.
    EXPECT_EQ(turned.pixel(right), 0xFF155DFCu);
    EXPECT_EQ(turned.pixel(top), 0xFFE2E8F0u);

    BorderSpinner spinner(style);
    EXPECT_EQ(spinner.size(), QSize(40, 40));
    // Turning follows visibility: the spinner starts when shown and stops when hidden, so a hidden
    // one does no animation work.
    EXPECT_FALSE(spinner.isTurning());
    spinner.show();
    EXPECT_TRUE(spinner.isTurning());
    spinner.hide();
    EXPECT_FALSE(spinner.isTurning());
}

// Returns a label without a parent. The caller has to hand it to a layout or a containing widget,
// as the sheet below does.
QLabel *sample(const RunnerTextStyle &style, const QString &text) {
    auto *label = new QLabel(text);
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(style.colour));
    label->setPalette(palette);
    // The height is fixed to the style's line height, rounded to whole pixels, because a QLabel
    // would otherwise size itself from the font alone.
    label->setFixedHeight(qRound(style.lineHeight()));
    return label;
}

TEST(RunnerStyleSheetTest, SavesTheLookToSee) {
    test::useAppLook();
    QWidget sheet;
    // Together with the white Window role set below, this makes the sheet paint its own
    // background, so the saved picture does not depend on the palette in use.
    sheet.setAutoFillBackground(true);
    QPalette background = sheet.palette();
    background.setColor(QPalette::Window, Qt::white);
    sheet.setPalette(background);
    auto *column = new QVBoxLayout(&sheet);
    column->setSpacing(12);
    column->addWidget(new ZuvColorRule);
    column->addWidget(sample(runnerText(16), QStringLiteral("Runner text, Arial 16")));
    column->addWidget(sample(runnerText(26, {.colour = runner_palette::kRed, .weight = 700}),
                             QStringLiteral("31:59")));
    column->addWidget(sample(panelText(14, 1.4, {.colour = runner_palette::kPanelBody}),
                             QStringLiteral("Panel text, Segoe UI 14")));
    column->addWidget(sample(serifText(16, 1.625), QStringLiteral("Serif text, Georgia 16")));
    auto *lines = new QHBoxLayout;
    for (const CssBorderStyle style :
         {CssBorderStyle::solid, CssBorderStyle::dashed, CssBorderStyle::dotted})
        lines->addWidget(new CssLine(runner_palette::kSlate700, style));
    lines->addStretch();
    column->addLayout(lines);
    auto *boxed = sample(runnerText(14), QStringLiteral("  A dashed box  "));
    column->addWidget(new CssBorderBox(runner_palette::kSlate400, 8, boxed));
    auto *spinners = new QHBoxLayout;
    spinners->addWidget(new BorderSpinner(RunnerSpinnerStyle::statusScreen(runner_palette::kBlue)));
    spinners->addWidget(new BorderSpinner(RunnerSpinnerStyle::graphingCalculator()));
    spinners->addWidget(new BorderSpinner(RunnerSpinnerStyle::busyButton(runner_palette::kIndigo)));
    spinners->addStretch();
    column->addLayout(spinners);
    column->addWidget(new ZuvColorRule);
    // The height is taken from the size hint only after the whole column is filled; asked earlier,
    // it would miss the later rows.
    sheet.resize(420, sheet.sizeHint().height());
    // The one thing checked is that the picture could be written. The look itself is for a person
    // to judge.
    EXPECT_TRUE(sheet.grab().save(qn::test::testOutputPath(QStringLiteral("runner-style.png"))));
}

} // namespace
} // namespace quorlan::sitting
