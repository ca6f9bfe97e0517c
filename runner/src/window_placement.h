#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorlan::runner {

// The window's saved place, kept as the 44-byte record that the stored value
// has always held (little-endian): length 44, flags, show state, minimised
// and maximised positions, and the restored rectangle as left, top, right,
// bottom (right and bottom exclusive). Coordinates are logical pixels of the
// virtual desktop.
struct WindowPlacement {
    static constexpr int kRecordBytes = 44;
    // Show states.
    static constexpr std::int32_t kHide = 0;
    static constexpr std::int32_t kShowNormal = 1;
    static constexpr std::int32_t kShowMinimized = 2;
    static constexpr std::int32_t kShowMaximized = 3;
    static constexpr std::int32_t kMinimize = 6;
    // Flag: a minimised window returns maximised.
    static constexpr std::uint32_t kRestoreToMaximized = 0x2;

    std::uint32_t flags = 0;
    std::int32_t showCmd = kShowNormal;
    QPoint minPosition{-1, -1};
    QPoint maxPosition{-1, -1};
    QRect normal;

    QByteArray encode() const;
    // None unless the bytes are exactly 44 long and say so in their length field.
    static std::optional<WindowPlacement> decode(const QByteArray &bytes);

    friend bool operator==(const WindowPlacement &, const WindowPlacement &) = default;
};

// The restored rectangle and whether the window is (or returns) maximised.
struct NormalPlacement {
    QRect rect;
    bool maximized = false;

    friend bool operator==(const NormalPlacement &, const NormalPlacement &) = default;
};

// One monitor: its whole rectangle and its work area.
struct ScreenArea {
    QRect geometry;
    QRect available;
};

inline constexpr QSize kDefaultWindowSize{1280, 800};
inline constexpr QSize kMinimumWindowSize{1000, 640};

// The default window: 1280 x 800, shrunk to the work area, centred on it.
QRect fitCentredInWorkArea(const QRect &workArea);

// Whether a rectangle is big enough (1000 x 640), has its top edge (the
// title bar) inside the area, and overlaps it by at least 100 horizontally
// and 50 vertically.
bool placementFits(const QRect &rect, const QRect &area);

// The monitor that shares the most area with the rectangle; none when the
// rectangle lies on no monitor.
std::optional<ScreenArea> screenForRect(const QRect &rect, const std::vector<ScreenArea> &screens);

// Whether a rectangle may be restored: it lies on a monitor and fits its
// work area or, failing that, the whole monitor (a title bar under a top
// panel is still reachable).
bool placementUsable(const QRect &rect, const std::vector<ScreenArea> &screens);

} // namespace quorlan::runner
