// The header: which tools it offers, how the battery shows, the low-battery
// banner's memory, and that every control hands its tap to its callback.
#include "app_look.h"
#include "event_loop.h"
#include "exam/runner/exam_header.h"
#include "exam/runner/exam_header_banner.h"
#include "exam/runner/exam_header_battery.h"
#include "exam/runner/exam_header_tool_button.h"
#include "exam/runner/runner_icons_glyph.h"
#include "exam/runner/runner_icons_painter.h"
#include "test_output.h"

#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quorlan::sitting {
namespace {

using namespace std::chrono_literals;

// Most cases have a battery, so only those without one pass the third argument.
BatteryStatus reading(std::optional<std::int64_t> percent, bool charging, bool hasBattery = true) {
    return {.percent = percent, .charging = charging, .hasBattery = hasBattery};
}

struct BatteryCase {
    const char *name;
    BatteryStatus battery;
    bool shown;
    bool low;
    std::string_view glyph;
    const char *label;
};

// The rows sit on either side of the limits. At 24 % the battery is low and at 25 % it is not; 59
// % draws the medium glyph and 60 % the full one. Charging overrides both: 24 % gets the charging
// glyph and is not low. An unknown percent reads as 0 in the label but is neither shown nor low.
TEST(BatteryIndicatorRules, GlyphColourAndLabelByReading) {
    const BatteryCase cases[] = {
        {"24 % charging", reading(24, true), true, false, lucide::kBatteryCharging.name,
         "Battery 24%, charging"},
        {"24 % on battery", reading(24, false), true, true, lucide::kBatteryWarning.name,
         "Battery 24%"},
        {"25 % on battery", reading(25, false), true, false, lucide::kBatteryLow.name,
         "Battery 25%"},
        {"59 %", reading(59, false), true, false, lucide::kBatteryMedium.name, "Battery 59%"},
        {"60 %", reading(60, false), true, false, lucide::kBatteryFull.name, "Battery 60%"},
        {"no percent", reading(std::nullopt, false), false, false, lucide::kBatteryLow.name,
         "Battery 0%"},
        {"no battery", reading(10, false, false), false, false, lucide::kBatteryWarning.name,
         "Battery 10%"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(batteryIsShown(c.battery), c.shown);
        EXPECT_EQ(batteryIsLow(c.battery), c.low);
        // The glyph is compared only for a device with a battery, so the one named in the last row
        // is not checked. Its label still is.
        if (c.battery.hasBattery) {
            EXPECT_EQ(batteryGlyph(c.battery).name, c.glyph);
        }
        EXPECT_EQ(batteryLabel(c.battery), QString::fromLatin1(c.label));
    }
}

// A dismissal lasts as long as the battery stays low and is forgotten at the first reading that is
// not. The readings 20, 15, 15 charging and 14 walk through that cycle.
TEST(LowBatteryBannerTest, StaysDismissedWhileLowAndReturnsAfterRecovery) {
    test::useAppLook();
    LowBatteryBanner banner;
    banner.setBattery(std::nullopt);
    EXPECT_FALSE(banner.showing());
    banner.setBattery(reading(20, false));
    ASSERT_TRUE(banner.showing());
    EXPECT_EQ(banner.text(), QStringLiteral("Your battery is low (20%). Plug in your device."));
    auto *close = banner.findChild<RunnerPressable *>(QStringLiteral("battery.dismiss"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->label(), QStringLiteral("Dismiss battery warning"));
    // The banner has to be on screen before the click, or the later check that it is not visible
    // would hold without any dismissal.
    banner.show();
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(banner.dismissed());
    EXPECT_FALSE(banner.isVisible());

    // Still low and falling further, so the dismissal holds.
    banner.setBattery(reading(15, false));
    EXPECT_FALSE(banner.showing());
    // The percent is unchanged, but charging means the battery no longer counts as low. That alone
    // clears the dismissal, and the next reading of 14 % off the charger brings the banner back.
    banner.setBattery(reading(15, true));
    EXPECT_FALSE(banner.dismissed());
    banner.setBattery(reading(14, false));
    EXPECT_TRUE(banner.showing());
    // Readings without a battery or a percent never show it.
    banner.setBattery(reading(std::nullopt, false));
    EXPECT_FALSE(banner.showing());
    banner.setBattery(reading(10, false, false));
    EXPECT_FALSE(banner.showing());
}

class ExamHeaderTest : public ::testing::Test {
protected:
    ExamHeaderTest() { test::useAppLook(); }

    // A practice math module with every optional tool offered; tests copy it and change what they
    // need. The timer gets a pointer to the fixture's notifier, not a copy of the time, so that
    // notifier must outlive the header.
    ExamHeader::Inputs inputs() {
        ExamHeader::Inputs given;
        given.title = QStringLiteral("Section 2, Module 1: Math");
        given.onDirections = [this] { taps.push_back("directions"); };
        given.timer = {.remaining = &remaining,
                       .onToggleHidden = [this] { taps.push_back("hide"); },
                       .practice = true,
                       .onPause = [this] { taps.push_back("pause"); }};
        given.showCalculator = true;
        given.onCalculator = [this] { taps.push_back("calculator"); };
        given.showReference = true;
        given.onReference = [this] { taps.push_back("reference"); };
        given.onHighlighter = [this] { taps.push_back("highlighter"); };
        given.battery = reading(82, false);
        return given;
    }

    // A stand-in for the more menu's button, drawn like a header tool.
    static QWidget *moreButton() {
        return new ToolButton(
            QStringLiteral("more"), QStringLiteral("More"),
            [](QPainter &painter, const QRectF &box, QRgb colour) {
                LucidePainter(lucide::kEllipsisVertical, colour).paint(painter, box);
            });
    }

    // Searches the header's descendants at any depth and gives null when the name or the type does
    // not match, which callers that dereference it rely on not happening.
    template <typename T = QWidget> static T *part(const QWidget &header, const char *key) {
        return header.findChild<T *>(QString::fromLatin1(key));
    }

    // 31 * 60 + 7 is 1867 seconds, or 31:07 on the clock.
    ValueNotifier<std::chrono::seconds> remaining{std::chrono::seconds{31 * 60 + 7}};
    std::vector<std::string> taps;
};

// One header goes from its barest state to one with the calculator open and a low battery. The
// second half shows that new inputs update the existing parts, with no need to build the header
// again.
TEST_F(ExamHeaderTest, ToolsShowByTheirInputs) {
    auto given = inputs();
    given.showCalculator = false;
    given.showReference = false;
    // A battery with no known percent hides the indicator just as a missing battery does.
    given.battery = reading(std::nullopt, false);
    ExamHeader header(given, moreButton());
    EXPECT_FALSE(part(header, "header.calculator")->isVisibleTo(&header));
    EXPECT_FALSE(part(header, "header.reference")->isVisibleTo(&header));
    EXPECT_TRUE(part(header, "header.highlighter")->isVisibleTo(&header));
    EXPECT_TRUE(part(header, "runner.moreButton")->isVisibleTo(&header));
    EXPECT_FALSE(part(header, "battery")->isVisibleTo(&header));

    given.showCalculator = true;
    given.calculatorOpen = true;
    given.battery = reading(24, false);
    header.setInputs(given);
    auto *calculator = part<ToolButton>(header, "header.calculator");
    EXPECT_TRUE(calculator->isVisibleTo(&header));
    EXPECT_TRUE(calculator->active());
    // The calculator is open, so its button is active and drawn in indigo even at rest. The
    // highlighter is off and follows the ordinary colours.
    EXPECT_EQ(calculator->colourFor({}), runner_palette::kIndigo);
    auto *highlighter = part<ToolButton>(header, "header.highlighter");
    // The state is passed in, so the hover colour can be checked without moving the mouse.
    EXPECT_EQ(highlighter->colourFor({.hovered = true, .enabled = true}),
              runner_palette::kSlate600);
    EXPECT_EQ(highlighter->colourFor({}), runner_palette::kSlate900);
    EXPECT_EQ(highlighter->label(), QStringLiteral("Highlights & Notes"));
    EXPECT_EQ(part(header, "battery")->accessibleName(), QStringLiteral("Battery 24%"));
}

TEST_F(ExamHeaderTest, ClicksAndKeysReachTheCallbacks) {
    ExamHeader header(inputs(), moreButton());
    header.resize(1280, header.sizeHint().height());
    header.show();
    // Clicked in this order because the expected list records the order of the callbacks,
    // including the two that belong to the timer.
    for (const char *key : {"header.directions", "header.calculator", "header.reference",
                            "header.highlighter", "timer.toggle", "timer.pause"})
        QTest::mouseClick(part(header, key), Qt::LeftButton);
    auto *directions = part<RunnerPressable>(header, "header.directions");
    directions->setFocus(Qt::TabFocusReason);
    // Space on the focused button must do the same as a click, which is why "directions" stands at
    // both ends of the expected list.
    QTest::keyClick(directions, Qt::Key_Space);
    const std::vector<std::string> expected = {
        "directions", "calculator", "reference", "highlighter", "hide", "pause", "directions"};
    EXPECT_EQ(taps, expected);
    EXPECT_EQ(directions->label(), QStringLiteral("Directions"));

    // Focus moves on by Tab and shows as a ring.
    header.activateWindow();
    // The window system activates a window in its own time, and a widget has keyboard focus only
    // in the active window. Without the wait, the focus checks below could fail by chance.
    ASSERT_TRUE(qn::test::drainUntil([&header] { return header.isActiveWindow(); }));
    // Focus is set again now that the window is active, so the Tab key starts from a known place.
    // It goes next to the timer's toggle.
    directions->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(directions->state().focused);
    QTest::keyClick(directions, Qt::Key_Tab);
    EXPECT_TRUE(part<RunnerPressable>(header, "timer.toggle")->state().focused);
    EXPECT_TRUE(
        header.grab().save(qn::test::testOutputPath(QStringLiteral("exam-header-focus.png"))));
}

// Stacks four headers and a banner on one sheet and saves a single picture. Only the saving is
// checked; the states are there to be compared by eye.
TEST_F(ExamHeaderTest, DrawsEachState) {
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    sheet.setPalette(QPalette(QColor(0xE2, 0xE8, 0xF0)));
    auto *column = new QVBoxLayout(&sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // A practice math module at rest.
    column->addWidget(new ExamHeader(inputs(), moreButton()));

    // Tools open, directions open, the last minutes, battery low.
    ValueNotifier<std::chrono::seconds> late{4min + 12s};
    auto busy = inputs();
    busy.directionsOpen = true;
    busy.calculatorOpen = true;
    busy.highlighterOn = true;
    busy.timer.remaining = &late;
    // At 18 % and not charging the battery counts as low, and the same reading goes to the banner
    // so that the two agree.
    busy.battery = reading(18, false);
    column->addWidget(new ExamHeader(busy, moreButton()));
    auto *banner = new LowBatteryBanner;
    banner->setBattery(busy.battery);
    column->addWidget(banner);

    // A midterm reading module: no calculator, no reference, timer hidden,
    // charging.
    auto midterm = inputs();
    midterm.title = QStringLiteral("Section 1, Module 2: Reading and Writing — a long title that "
                                   "must be cut before it reaches the timer");
    midterm.showCalculator = false;
    midterm.showReference = false;
    midterm.timer.hidden = true;
    midterm.timer.practice = false;
    // Without practice there is no pausing, so the callback inherited from the shared inputs is
    // taken away together with the flag.
    midterm.timer.onPause = nullptr;
    // The same 24 % that is low on battery is not low while charging, so this header shows the
    // charging glyph without a warning.
    midterm.battery = reading(24, true);
    column->addWidget(new ExamHeader(midterm, moreButton()));

    // Practice offline: the pause pill is dimmed.
    auto offline = inputs();
    offline.timer.online = false;
    offline.referenceOpen = true;
    column->addWidget(new ExamHeader(offline, moreButton()));

    // The height is asked for only after the last header has been added, so the picture holds
    // every row at the fixed width of 1280.
    sheet.resize(1280, sheet.sizeHint().height());
    EXPECT_TRUE(sheet.grab().save(qn::test::testOutputPath(QStringLiteral("exam-header.png"))));
}

} // namespace
} // namespace quorlan::sitting
