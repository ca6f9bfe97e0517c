/*
 * Checks the saved window placement: its 44-byte binary record, and the rules that centre a
 * default window, accept a saved rectangle and pick its monitor. The record is compared with fixed
 * bytes as well as decoded again, so a matching change to both directions still shows. The rules
 * get plain rectangles and hand-made monitor lists, so no real window is needed.
 */
#include "window_placement.h"

#include <gtest/gtest.h>

namespace quorlan::runner {
namespace {

TEST(WindowPlacementRecord, RoundTripsAndRefusesOtherShapes) {
    WindowPlacement placement;
    placement.flags = WindowPlacement::kRestoreToMaximized;
    placement.showCmd = WindowPlacement::kShowMaximized;
    placement.minPosition = {-32000, -32000};
    placement.maxPosition = {-1, -1};
    // The record holds the right edge as x + width: -200 + 1200 = 1000, or 0x03E8, stored as e8
    // 03. QRect::right() would give 999.
    placement.normal = QRect(-200, 40, 1200, 700);
    const QByteArray bytes = placement.encode();
    ASSERT_EQ(bytes.size(), 44);
    EXPECT_EQ(bytes.left(4), QByteArray("\x2c\0\0\0", 4)) << "little-endian length first";
    EXPECT_EQ(bytes.mid(36, 4), QByteArray("\xe8\x03\0\0", 4)) << "right edge, exclusive: 1000";
    EXPECT_EQ(WindowPlacement::decode(bytes), placement);

    QByteArray wrongLength = bytes;
    wrongLength[0] = 40;
    QByteArray inverted = bytes;
    // The length 4 is passed because the text starts with a null byte; the bytes read as the
    // lowest 32-bit integer.
    inverted.replace(36, 4, QByteArray("\0\0\0\x80", 4)); // right far left of left
    for (const QByteArray &bad : {QByteArray(), bytes.left(43), bytes + '\0', wrongLength, inverted,
                                  QByteArray("garbage that is not a placement record at all")}) {
        EXPECT_FALSE(WindowPlacement::decode(bad).has_value()) << bad.toHex().toStdString();
    }
}

TEST(WindowPlacementRules, CentresTheDefaultWindowInTheWorkArea) {
    // The default 1280 x 800 is cut to the work area: (1366 - 1280) / 2 = 43, and a height of 728
    // leaves no margin.
    EXPECT_EQ(fitCentredInWorkArea(QRect(0, 0, 1366, 728)), QRect(43, 0, 1280, 728));
    EXPECT_EQ(fitCentredInWorkArea(QRect(100, 30, 1366, 728)), QRect(143, 30, 1280, 728));
    EXPECT_EQ(fitCentredInWorkArea(QRect(0, 0, 2560, 1400)), QRect(640, 300, 1280, 800));
    EXPECT_EQ(fitCentredInWorkArea(QRect(0, 0, 1281, 801)), QRect(0, 0, 1280, 800));
}

TEST(WindowPlacementRules, UsesASavedRectangleOnlyWhereTheUserCanReachIt) {
    // One monitor with a 30-pixel top panel.
    const std::vector<ScreenArea> screens{{QRect(0, 0, 1920, 1080), QRect(0, 30, 1920, 1050)}};
    // The top edge is held against the monitor, not its work area, so y = 10 passes under the
    // 30-pixel panel. At least 100 columns must show: 1920 - 1820 = 100 passes, 1821 leaves 99.
    const struct {
        const char *name;
        QRect rect;
        bool usable;
    } cases[] = {
        {"inside", QRect(100, 100, 1280, 800), true},
        {"smallest size", QRect(100, 100, 1000, 640), true},
        {"one pixel too narrow", QRect(100, 100, 999, 800), false},
        {"one pixel too short", QRect(100, 100, 1000, 639), false},
        {"title bar under the top panel", QRect(100, 10, 1280, 800), true},
        {"title bar above the monitor", QRect(100, -5, 1280, 800), false},
        {"overlaps by 100 horizontally", QRect(1820, 100, 1280, 800), true},
        {"overlaps by 99 horizontally", QRect(1821, 100, 1280, 800), false},
        {"left of the monitor by all but 100", QRect(-1180, 100, 1280, 800), true},
        {"top edge on the bottom edge", QRect(100, 1080, 1280, 800), false},
        {"on no monitor", QRect(5000, 5000, 1280, 800), false},
    };
    for (const auto &[name, rect, usable] : cases)
        EXPECT_EQ(placementUsable(rect, screens), usable) << name;
}

TEST(WindowPlacementRules, PicksTheMonitorSharingTheMostArea) {
    const std::vector<ScreenArea> screens{
        {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
        {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)},
    };
    // 880 of the 1000 columns lie on the second monitor; the next rectangle has 920 on the first,
    // so list order cannot decide both.
    EXPECT_EQ(screenForRect(QRect(1800, 0, 1000, 700), screens)->geometry, screens[1].geometry);
    EXPECT_EQ(screenForRect(QRect(1000, 0, 1000, 700), screens)->geometry, screens[0].geometry);
    EXPECT_FALSE(screenForRect(QRect(-3000, 0, 1000, 700), screens).has_value());
}

} // namespace
} // namespace quorlan::runner
