/*
 * Converts the window's saved place to and from its binary record and judges whether a rectangle
 * can be put back on the monitors at hand. placementUsable() picks one monitor with
 * screenForRect() and tests its two areas with placementFits(). Edges are computed as exclusive
 * sums in 64 bits, because QRect's own right() and bottom() lie one less than position plus size.
 */
#include "window_placement.h"

#include <algorithm>

namespace quorlan::runner {

namespace {

constexpr int kMinOverlapX = 100;
constexpr int kMinOverlapY = 50;

// Lowest byte first: 44 goes out as 2C 00 00 00, and -1, cast to unsigned by the caller, as FF FF
// FF FF.
void putInt(QByteArray &out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

std::uint32_t getInt(const QByteArray &bytes, int at) {
    std::uint32_t value = 0;
    // The unsigned char cast keeps a byte such as FF from being sign-extended over the bytes
    // already gathered.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::int32_t getSigned(const QByteArray &bytes, int at) {
    return static_cast<std::int32_t>(getInt(bytes, at));
}

// Right and bottom edges as the record keeps them: exclusive.
std::int64_t rightOf(const QRect &r) {
    return std::int64_t{r.x()} + r.width();
}
std::int64_t bottomOf(const QRect &r) {
    return std::int64_t{r.y()} + r.height();
}

} // namespace

QByteArray WindowPlacement::encode() const {
    QByteArray out;
    out.reserve(kRecordBytes);
    // The order is the format: each value takes four bytes, and decode() reads them back at fixed
    // offsets.
    for (const std::int64_t value :
         {std::int64_t{kRecordBytes}, std::int64_t{flags}, std::int64_t{showCmd},
          std::int64_t{minPosition.x()}, std::int64_t{minPosition.y()},
          std::int64_t{maxPosition.x()}, std::int64_t{maxPosition.y()}, std::int64_t{normal.x()},
          std::int64_t{normal.y()}, rightOf(normal), bottomOf(normal)})
        putInt(out, static_cast<std::uint32_t>(value));
    return out;
}

std::optional<WindowPlacement> WindowPlacement::decode(const QByteArray &bytes) {
    // The size is tested first, so getInt() never indexes past the end of a short array.
    if (bytes.size() != kRecordBytes || getInt(bytes, 0) != kRecordBytes)
        return std::nullopt;
    WindowPlacement placement;
    placement.flags = getInt(bytes, 4);
    placement.showCmd = getSigned(bytes, 8);
    placement.minPosition = {getSigned(bytes, 12), getSigned(bytes, 16)};
    placement.maxPosition = {getSigned(bytes, 20), getSigned(bytes, 24)};
    const std::int64_t left = getSigned(bytes, 28);
    const std::int64_t top = getSigned(bytes, 32);
    const std::int64_t right = getSigned(bytes, 36);
    const std::int64_t bottom = getSigned(bytes, 40);
    // A rectangle whose size does not fit an int is no rectangle at all.
    const std::int64_t width = right - left;
    // Left -2147483648 with right 2147483647 makes a width of 4294967295, which 64 bits hold and
    // the test below refuses.
    const std::int64_t height = bottom - top;
    if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX)
        return std::nullopt;
    placement.normal = QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                             static_cast<int>(height));
    return placement;
}

QRect fitCentredInWorkArea(const QRect &workArea) {
    // A 1920 x 1040 area at 0,0 gives 1280 x 800 at 320,120; a 1024 x 700 area is filled
    // completely.
    const int width = std::min(kDefaultWindowSize.width(), workArea.width());
    const int height = std::min(kDefaultWindowSize.height(), workArea.height());
    return QRect(workArea.x() + (workArea.width() - width) / 2,
                 workArea.y() + (workArea.height() - height) / 2, width, height);
}

bool placementFits(const QRect &rect, const QRect &area) {
    if (rect.width() < kMinimumWindowSize.width() || rect.height() < kMinimumWindowSize.height())
        return false;
    if (rect.y() < area.y() || rect.y() >= bottomOf(area))
        return false;
    // Negative when the two do not meet, which also fails the minimum. A rectangle starting at
    // 1820 in an area 1920 wide overlaps by 100, just enough.
    const std::int64_t overlapX =
        std::min(rightOf(rect), rightOf(area)) - std::max(rect.x(), area.x());
    const std::int64_t overlapY =
        std::min(bottomOf(rect), bottomOf(area)) - std::max(rect.y(), area.y());
    return overlapX >= kMinOverlapX && overlapY >= kMinOverlapY;
}

std::optional<ScreenArea> screenForRect(const QRect &rect, const std::vector<ScreenArea> &screens) {
    std::optional<ScreenArea> best;
    std::int64_t bestArea = 0;
    for (const ScreenArea &screen : screens) {
        const QRect shared = rect.intersected(screen.geometry);
        // No overlap gives 0, which the strict comparison never picks; on a tie the earlier screen
        // stays.
        const std::int64_t area = std::int64_t{shared.width()} * shared.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    return best;
}

bool placementUsable(const QRect &rect, const std::vector<ScreenArea> &screens) {
    // Only this monitor is tested; a rectangle that fails on it is not tried against the others.
    const auto screen = screenForRect(rect, screens);
    return screen &&
           (placementFits(rect, screen->available) || placementFits(rect, screen->geometry));
}

} // namespace quorlan::runner
