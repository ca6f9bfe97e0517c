// The runner's icons: every glyph's data reads, matches the icon set it
// copies, and paints; the stroke scales with the icon; the full set is saved
// as a sheet to look at.
#include "app_look.h"
#include "exam/runner/runner_icons_glyph.h"
#include "exam/runner/runner_icons_painter.h"
#include "exam/runner/runner_icons_paths.h"
#include "exam/runner/runner_icons_view.h"
#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_style_text.h"
#include "exam/runner/svg_path.h"
#include "test_output.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace quorlan::sitting {
namespace {

QString nameOf(const LucideGlyph &glyph) {
    return QString::fromLatin1(glyph.name.data(), static_cast<qsizetype>(glyph.name.size()));
}

// Draws one icon on a transparent canvas, so the alpha of a pixel tells how much of it the icon
// covered. DrawChildren alone leaves out the widget's own background, which would otherwise fill
// the square and spoil each count of ink.
QImage render(const LucideGlyph &glyph, int size, QRgb colour,
              std::optional<QRgb> fill = std::nullopt) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    LucideIcon icon(glyph, size, colour, fill);
    icon.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The summed opacity of a row of pixels: how many pixels of ink it crosses.
double inkAcross(const QImage &image, int y) {
    double ink = 0;
    // Smoothed edge pixels count by their share: one full pixel between two at half opacity comes
    // to about 2.
    for (int x = 0; x < image.width(); ++x)
        ink += qAlpha(image.pixel(x, y)) / 255.0;
    return ink;
}

// Counts each pixel with any opacity as one, however faint, so it measures the area touched, where
// inkAcross measures width.
int inkedPixels(const QImage &image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

TEST(RunnerIconsTest, TheRunnerHasItsThirtyOneGlyphsOnce) {
    const std::vector<std::string> expected = {"battery-charging",
                                               "battery-full",
                                               "battery-medium",
                                               "battery-low",
                                               "battery-warning",
                                               "calculator",
                                               "chevron-down",
                                               "chevron-up",
                                               "clock",
                                               "cloud-off",
                                               "ellipsis-vertical",
                                               "eye",
                                               "eye-off",
                                               "flag",
                                               "highlighter",
                                               "keyboard",
                                               "zoom-in",
                                               "zoom-out",
                                               "list-checks",
                                               "log-out",
                                               "map-pin",
                                               "maximize",
                                               "maximize-2",
                                               "minimize-2",
                                               "pause",
                                               "play",
                                               "pen-line",
                                               "sticky-note",
                                               "trash-2",
                                               "triangle-alert",
                                               "x"};
    std::vector<std::string> names;
    for (const LucideGlyph *glyph : lucide::runnerGlyphs())
        names.emplace_back(glyph->name);
    EXPECT_EQ(names, expected);
}

// No malformed path reaches painting: every path reads, and every shape lies
// in the view box.
TEST(RunnerIconsTest, EveryGlyphReadsIntoShapesInsideTheViewBox) {
    for (const LucideGlyph *glyph : lucide::runnerGlyphs()) {
        SCOPED_TRACE(glyph->name);
        std::vector<QPainterPath> paths;
        // A path that can't be read throws; catching it here reports the glyph and goes on to the
        // rest.
        try {
            paths = buildLucidePaths(*glyph);
        } catch (const SvgPathError &error) {
            ADD_FAILURE() << error.what();
            continue;
        }
        ASSERT_EQ(paths.size(), glyph->nodes.size());
        for (const QPainterPath &path : paths) {
            // A lone move-to is one element and draws nothing.
            EXPECT_GT(path.elementCount(), 1);
            const QRectF box = path.boundingRect();
            // A straight upright or level line has an empty box: compare corners.
            EXPECT_TRUE(box.left() >= 0 && box.top() >= 0 &&
                        box.right() <= LucidePainter::kViewBox &&
                        box.bottom() <= LucidePainter::kViewBox)
                << box.left() << " " << box.top() << " " << box.right() << " " << box.bottom();
        }
    }
}

// Not a runner glyph: data with a fault, as a slip in the constants would be.
constexpr LucideNode kMalformedNodes[] = {LucideNode::line(0, 0, 24, 24),
                                          LucideNode::path("M 0 0 Z 5 5")};
// The first node is a good line across the whole box; the second has numbers after Z, where a path
// needs a new command. A reader that kept what it had read so far would show the line.
const LucideGlyph kMalformed{"test-malformed", kMalformedNodes};

TEST(RunnerIconsTest, AMalformedGlyphIsNeverCachedAndItsIconStaysBlank) {
    EXPECT_THROW(lucidePaths(kMalformed), SvgPathError);
    // The second call must throw as well: had the first left a half-built entry behind, this one
    // would return it.
    EXPECT_THROW(lucidePaths(kMalformed), SvgPathError);
    // The icon has to take the failure without letting it out of painting, and draws not even the
    // good line.
    const QImage image = render(kMalformed, 24, runner_palette::kSlate900);
    EXPECT_EQ(inkedPixels(image), 0);
}

TEST(RunnerIconsTest, PathsAreBuiltOncePerGlyph) {
    const std::vector<QPainterPath> &first = lucidePaths(lucide::kClock);
    // Addresses are compared, not shapes: a second build with equal content would lie elsewhere.
    EXPECT_EQ(&lucidePaths(lucide::kClock), &first);
    EXPECT_NE(&lucidePaths(lucide::kX), &first);
}

// The shapes as the icon set's SVG file writes them.
std::vector<LucideNode> nodesOfSvg(const QString &file, std::vector<std::string> &pathTexts) {
    // Gives the nodes in file order. A file that can't be opened yields an empty list, which then
    // fails the caller's count of nodes. A path's text goes to pathTexts, because a LucideNode
    // only refers to its text and the reader's attributes don't last; its node stays in the list
    // as a placeholder with no text.
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    std::vector<LucideNode> nodes;
    QXmlStreamReader xml(&input);
    // A missing attribute reads as 0. The fallback serves rounded rectangles: with an rx of 2 and
    // no ry, both radii become 2; with neither, both are 0.
    const auto number = [&](const char *name, const char *fallback = nullptr) {
        const QStringView value = xml.attributes().value(QLatin1String(name));
        if (value.isEmpty() && fallback)
            return xml.attributes().value(QLatin1String(fallback)).toDouble();
        return value.toDouble();
    };
    // atEnd() is also true after a parse error, so broken XML ends the loop with the nodes read so
    // far.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView tag = xml.name();
        if (tag == u"path") {
            pathTexts.push_back(
                xml.attributes().value(QLatin1String("d")).toString().toStdString());
            nodes.push_back(LucideNode::path({}));
        } else if (tag == u"circle") {
            nodes.push_back(
                LucideNode::ellipse(number("cx"), number("cy"), number("r"), number("r")));
        } else if (tag == u"ellipse") {
            nodes.push_back(
                LucideNode::ellipse(number("cx"), number("cy"), number("rx"), number("ry")));
        } else if (tag == u"rect") {
            nodes.push_back(LucideNode::rect(number("x"), number("y"), number("width"),
                                             number("height"), number("rx", "ry"),
                                             number("ry", "rx")));
        } else if (tag == u"line") {
            nodes.push_back(
                LucideNode::line(number("x1"), number("y1"), number("x2"), number("y2")));
        } else if (tag != u"svg") {
            // A shape this reader doesn't know fails the test by name, where skipping it would
            // only show as a wrong count. The svg root itself draws nothing and is passed over.
            ADD_FAILURE() << "unknown shape " << tag.toString().toStdString();
        }
    }
    return nodes;
}

TEST(RunnerIconsTest, GlyphsCopyTheIconSetsShapes) {
    const QDir icons(QStringLiteral(QUORLAN_LUCIDE_ICONS_DIR));
    if (!icons.exists())
        GTEST_SKIP() << "the icon set is not installed (scripts/setup.sh)";
    for (const LucideGlyph *glyph : lucide::runnerGlyphs()) {
        SCOPED_TRACE(glyph->name);
        std::vector<std::string> pathTexts;
        const std::vector<LucideNode> expected =
            nodesOfSvg(icons.filePath(nameOf(*glyph) + QStringLiteral(".svg")), pathTexts);
        ASSERT_EQ(glyph->nodes.size(), expected.size());
        std::size_t pathIndex = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // A copy, because its text is cleared once compared: the expected node has none, and
            // the comparison below then covers the rest of the node. The texts have their own
            // index, which moves only at a path: for a circle and two paths, texts 0 and 1 are
            // used at i = 1 and 2.
            LucideNode actual = glyph->nodes[i];
            if (actual.kind == LucideNodeKind::path && pathIndex < pathTexts.size()) {
                EXPECT_EQ(std::string(actual.pathData), pathTexts[pathIndex++]);
                actual.pathData = {};
            }
            EXPECT_TRUE(actual == expected[i]) << "node " << i;
        }
    }
}

TEST(RunnerIconsTest, EveryIconPaintsInkInItsColour) {
    for (const LucideGlyph *glyph : lucide::runnerGlyphs()) {
        SCOPED_TRACE(glyph->name);
        const QImage image = render(*glyph, 24, runner_palette::kSlate900);
        EXPECT_GT(inkedPixels(image), 20);
        // Opaque pixels are the stroke colour itself.
        bool sawOpaque = false;
        for (int y = 0; y < 24 && !sawOpaque; ++y)
            for (int x = 0; x < 24 && !sawOpaque; ++x)
                if (qAlpha(image.pixel(x, y)) == 255) {
                    // At full opacity the premultiplied format stores a colour unchanged, so exact
                    // equality holds; on a softer pixel rounding could shift it.
                    EXPECT_EQ(image.pixel(x, y), runner_palette::kSlate900);
                    sawOpaque = true;
                }
        // Without an opaque pixel the loop would have compared nothing and passed.
        EXPECT_TRUE(sawOpaque);
    }
}

TEST(RunnerIconsTest, TheOutlineIsTwelfthOfTheIconWide) {
    // Across its middle, "pause" crosses four upright edges of its two bars.
    const int middle12 = 6;
    const int middle24 = 12;
    // Each edge is 12 / 12 = 1 px wide here and 24 / 12 = 2 px in the next check, so four of them
    // give 4 and 8. The tolerance leaves room for smoothing at the edges.
    EXPECT_NEAR(inkAcross(render(lucide::kPause, 12, runner_palette::kSlate900), middle12), 4.0,
                0.3);
    EXPECT_NEAR(inkAcross(render(lucide::kPause, 24, runner_palette::kSlate900), middle24), 8.0,
                0.3);
}

TEST(RunnerIconsTest, AFillColourFillsTheShapesUnderTheOutline) {
    // Inside the flag's cloth, away from its outline.
    const QPoint cloth(12, 9);
    const QImage outlined = render(lucide::kFlag, 24, runner_palette::kSlate900);
    const QImage filled =
        render(lucide::kFlag, 24, runner_palette::kSlate900, runner_palette::kFlagRed);
    // Shows first that the outline doesn't reach this point, so the colour found there next can
    // only be the fill.
    EXPECT_EQ(qAlpha(outlined.pixel(cloth)), 0);
    EXPECT_EQ(filled.pixel(cloth), runner_palette::kFlagRed);
    EXPECT_GT(inkedPixels(filled), inkedPixels(outlined));
}

TEST(RunnerIconsTest, ChangesRepaintInPlace) {
    LucideIcon icon(lucide::kX, 24, runner_palette::kSlate900);
    EXPECT_EQ(icon.size(), QSize(24, 24));
    EXPECT_TRUE(icon.testAttribute(Qt::WA_TransparentForMouseEvents));
    icon.setColour(runner_palette::kRed);
    icon.setGlyph(lucide::kPlay);
    icon.setFill(runner_palette::kBlue);
    // The helper above would build a fresh icon, so the changed one is drawn by hand in the same
    // way.
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    icon.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The middle of the play triangle is filled, its edge stroked in red.
    EXPECT_EQ(image.pixel(11, 12), runner_palette::kBlue);
    // Equal to the pixel with an icon made that way from the start, so nothing of the X or its
    // first colour is left.
    EXPECT_EQ(image, render(lucide::kPlay, 24, runner_palette::kRed, runner_palette::kBlue));
}

TEST(RunnerIconsTest, SavesTheIconSheet) {
    test::useAppLook();
    QWidget sheet;
    sheet.setObjectName(QStringLiteral("icons.sheet"));
    sheet.setAutoFillBackground(true);
    QPalette background = sheet.palette();
    background.setColor(QPalette::Window, QColor::fromRgba(runner_palette::kWhite));
    sheet.setPalette(background);
    auto *grid = new QGridLayout(&sheet);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    const QFont labelFont = runnerText(12, {.colour = runner_palette::kSlate600}).font();
    constexpr int kColumns = 4;
    int index = 0;
    for (const LucideGlyph *glyph : lucide::runnerGlyphs()) {
        auto *cell = new QWidget(&sheet);
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // Three sizes show the stroke growing with the icon; the fourth icon adds a fill under the
        // outline.
        row->addWidget(new LucideIcon(*glyph, 12, runner_palette::kSlate900, std::nullopt, cell));
        row->addWidget(new LucideIcon(*glyph, 18, runner_palette::kSlate900, std::nullopt, cell));
        row->addWidget(new LucideIcon(*glyph, 24, runner_palette::kSlate900, std::nullopt, cell));
        row->addWidget(new LucideIcon(*glyph, 24, runner_palette::kBlueActive,
                                      runner_palette::kBluePale, cell));
        auto *label = new QLabel(nameOf(*glyph), cell);
        label->setFont(labelFont);
        row->addWidget(label);
        row->addStretch();
        // Quotient and remainder by four give row and column: the last of 31 glyphs, index 30,
        // lands in row 7, column 2.
        grid->addWidget(cell, index / kColumns, index % kColumns);
        ++index;
    }
    // The sheet is never shown, so it is sized here to what its cells need before the picture is
    // taken.
    sheet.adjustSize();
    const QPixmap picture = sheet.grab();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(qn::test::testOutputPath(QStringLiteral("runner-icons.png"))));
}

} // namespace
} // namespace quorlan::sitting
