// The directions overlay: its box, its texts for each section, its Close
// pill by pointer and keys, and Escape.
#include "exam/runner/runner_style_pressable.h"
#include "exam/tools/directions_overlay.h"
#include "tools_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <vector>

namespace quorlan::sitting {
namespace {

using test::clickIn;
using test::pressKey;
using test::savePicture;

// Checks the card's box and the section texts through free functions first, then drives a real
// overlay laid over a 1100 by 720 widget. The widget tests share a fixture whose open() makes the
// overlay a child of that widget and hands it a callback that adds to a counter, so a test reads
// the counter to learn whether an action asked to close. The callback leaves the overlay standing,
// which lets one test close it several times in a row.
TEST(DirectionsOverlayBox, HangsFromTheHeaderOverItsShareOfTheWidth) {
    struct Case {
        const char *name;
        DirectionsInputs inputs;
        QSizeF area;
        QRectF expected;
    };
    // The card starts 6 below the header and is 44 wider than its share of the area, up to the
    // full width: 0.5 * 1000 + 44 = 544, while 0.95 * 800 + 44 = 804 is cut to 800. Its height is
    // the area's less the header and 156: 700 - 84 - 156 = 460, and 200 - 84 - 156 = -40 becomes
    // 0.
    const std::vector<Case> cases{
        {"math on 1000 wide",
         {.top = 84, .widthFraction = 0.5, .math = true},
         {1000, 700},
         {0, 90, 544, 460}},
        {"a wide split is capped at the width",
         {.top = 84, .widthFraction = 0.95},
         {800, 700},
         {0, 90, 800, 460}},
        {"a screen too low gives no height",
         {.top = 84, .widthFraction = 0.5},
         {1000, 200},
         {0, 90, 544, 0}},
        {"a taller header moves the card down",
         {.top = 130, .widthFraction = 0.4},
         {1000, 700},
         {0, 136, 444, 414}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(directionsCardBox(c.inputs, c.area), c.expected) << c.name;
}

// Runs the markup through a text document so that the tests compare the words a reader sees and
// stay independent of tags and inline styles.
QString plain(const QString &html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

TEST(DirectionsOverlayTexts, FollowTheSectionAndTheCalculator) {
    // Fields left out of the braces keep their defaults, and with calculatorAllowed left out the
    // text must say that no calculator is available.
    const QString noCalculator = plain(directionsFirstParagraph({.math = true}));
    EXPECT_EQ(noCalculator,
              QString::fromUtf8("The questions in this section address a number of important "
                                "math skills. A calculator is not available on this paper \u2014 "
                                "work these questions by hand."));
    EXPECT_TRUE(plain(directionsFirstParagraph({.math = true, .calculatorAllowed = true}))
                    .endsWith(QStringLiteral("skills. Use of a calculator is permitted for all "
                                             "questions.")));
    // One paragraph with the two bold phrases inside it.
    const QString formats = directionsSecondParagraph({.math = true});
    // Counted in the raw markup, because plain() drops the styles and could not show that the
    // phrases are bold.
    EXPECT_EQ(formats.count(QStringLiteral("font-weight:700")), 2);
    EXPECT_EQ(plain(formats),
              QStringLiteral("For multiple-choice questions, solve each problem and choose the "
                             "correct answer from the choices provided. For student-produced "
                             "response questions, solve each problem and enter your answer as "
                             "described below."));
    // Without a Math subject (no test information included) the Reading and
    // Writing texts show.
    EXPECT_TRUE(plain(directionsFirstParagraph({}))
                    .startsWith(QStringLiteral("The questions in this section address a number "
                                               "of important reading and writing skills.")));
    EXPECT_EQ(plain(directionsSecondParagraph({})),
              QStringLiteral("All questions in this section are multiple-choice with four answer "
                             "choices. Each question has a single best answer."));
}

// Holds the widget that stands in for the exam screen and the count of close callbacks. Overlays
// are its children, so one that a test leaves open goes with it.
class DirectionsOverlayTest : public ::testing::Test {
protected:
    DirectionsOverlayTest() {
        test::useAppLook();
        area.resize(1100, 720);
        test::fillBackground(area, QColor(QStringLiteral("#E2E8F0")));
        area.setAutoFillBackground(true);
        area.show();
        area.activateWindow();
        // Key focus in Qt belongs to the active window, so the area is made active here for the
        // tests that focus the pill and press keys.
        QApplication::setActiveWindow(&area);
    }

    // The overlay gets its geometry by hand because the area has no layout to size it. A test may
    // delete the result early, since a deleted child takes itself off its parent.
    DirectionsOverlay *open(const DirectionsInputs &inputs) {
        auto *overlay = new DirectionsOverlay(
            inputs, [this] { ++closes; }, &area);
        overlay->setGeometry(area.rect());
        overlay->show();
        return overlay;
    }

    QWidget area;
    int closes = 0;
};

TEST_F(DirectionsOverlayTest, DrawsEachSection) {
    DirectionsOverlay *math = open({.top = 84, .widthFraction = 0.5, .math = true});
    // The same sums as in the box table: 0.5 * 1100 + 44 = 594 wide and 720 - 84 - 156 = 480 high.
    EXPECT_EQ(math->card()->geometry(), QRect(0, 90, 594, 480));
    savePicture(area, QStringLiteral("directions-math-no-calculator"));
    // Removed before the next section opens, so that the second picture holds one overlay and not
    // two on top of each other.
    delete math;
    DirectionsOverlay *reading = open({.top = 84, .widthFraction = 0.6});
    savePicture(area, QStringLiteral("directions-reading-writing"));
    delete reading;
}

TEST_F(DirectionsOverlayTest, CloseByPointerKeysAndEscape) {
    DirectionsOverlay *overlay =
        open({.top = 84, .widthFraction = 0.5, .math = true, .calculatorAllowed = true});
    auto *close = overlay->findChild<RunnerPressable *>(QStringLiteral("directions.close"));
    // Fatal on purpose: the lines after it use the pointer.
    ASSERT_NE(close, nullptr);
    clickIn(&area, close->mapTo(&area, close->rect().center()));
    EXPECT_EQ(closes, 1);
    close->setFocus();
    pressKey(close, Qt::Key_Space);
    // The count runs on from the click, so 2 means that Space closed exactly once more.
    EXPECT_EQ(closes, 2);
    // Escape reaches the overlay from its focused pill.
    pressKey(close, Qt::Key_Escape);
    EXPECT_EQ(closes, 3);
    // The rest of the exam stays live: a click beside the card is not taken.
    EXPECT_EQ(area.childAt(QPoint(1000, 300)), nullptr);
    // This point lies above the card's top at 90, in the header. The overlay's geometry covers the
    // entire area, so finding no child here shows that it does not take the pointer outside its
    // card.
    EXPECT_EQ(area.childAt(QPoint(300, 40)), nullptr);
}

} // namespace
} // namespace quorlan::sitting
