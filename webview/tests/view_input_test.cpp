/*
 * Checks two conversions at the edge between the browser view and the application: scroll
 * distances into 16-bit wheel steps, and Qt cursor shapes into names. Both are plain functions
 * checked by tables of inputs and results.
 */
#include "cursor_names.h"
#include "wheel_step.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace quorlan::webview {
namespace {

TEST(WheelStepTest, ScalesCutsTowardZeroAndClampsToSixteenBits) {
    // The factor is 1.5: 120 gives 180, and 0.9 gives 1.35, cut to 1. 21845 gives 32767.5, which
    // just fits after cutting, while larger results stop at the limits. Not-a-number gives 0, as
    // it has no integer value to convert to.
    const struct {
        double delta;
        std::int16_t step;
    } cases[] = {
        {120, 180},
        {-120, -180},
        {0.9, 1},
        {-0.9, -1},
        {21845, 32767},
        // Once wrapped into 16 bits: -60000 would have become 5536, a scroll
        // the wrong way.
        {-40000, -32768},
        {40000, 32767},
        {1e300, 32767},
        {-1e300, -32768},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.delta);
        EXPECT_EQ(wheelStep(c.delta), c.step);
    }
}

TEST(CursorNamesTest, SharedShapesHaveOneNameAndOthersAreBasic) {
    // Two shapes may share a name, as both horizontal ones do, so a name cannot be turned back
    // into one shape. Shapes without a counterpart, such as the open hand, fall back to "basic".
    const struct {
        Qt::CursorShape shape;
        const char *name;
    } cases[] = {
        {Qt::PointingHandCursor, "click"},
        {Qt::IBeamCursor, "text"},
        {Qt::SizeHorCursor, "resizeRight"},
        {Qt::SplitHCursor, "resizeRight"},
        {Qt::SizeVerCursor, "resizeUpDown"},
        {Qt::ForbiddenCursor, "noDrop"},
        {Qt::SizeAllCursor, "move"},
        {Qt::SizeFDiagCursor, "resizeUpLeftDownRight"},
        {Qt::SizeBDiagCursor, "resizeUpRightDownLeft"},
        {Qt::BusyCursor, "progress"},
        {Qt::WaitCursor, "wait"},
        {Qt::CrossCursor, "precise"},
        {Qt::WhatsThisCursor, "help"},
        {Qt::BlankCursor, "none"},
        {Qt::ArrowCursor, "basic"},
        {Qt::BitmapCursor, "basic"},
        {Qt::OpenHandCursor, "basic"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(cursorName(c.shape)), c.name);
    }
}

} // namespace
} // namespace quorlan::webview
