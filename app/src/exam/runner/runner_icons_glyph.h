#pragma once

#include <span>
#include <string_view>

namespace quorlan::sitting {

enum class LucideNodeKind { path, ellipse, rect, line };

// One shape of a glyph in the 24-unit view box. The numbers mean, by kind:
// ellipse centre x, centre y, radius x, radius y; rect left, top, width,
// height, corner radius x, corner radius y; line x1, y1, x2, y2. Numbers a
// kind does not use are 0.
struct LucideNode {
    LucideNodeKind kind = LucideNodeKind::path;
    std::string_view pathData; // SVG path data, for a path only
    double first = 0;
    double second = 0;
    double third = 0;
    double fourth = 0;
    double fifth = 0;
    double sixth = 0;

    static constexpr LucideNode path(std::string_view data) { return {LucideNodeKind::path, data}; }
    static constexpr LucideNode ellipse(double cx, double cy, double rx, double ry) {
        return {LucideNodeKind::ellipse, {}, cx, cy, rx, ry};
    }
    static constexpr LucideNode rect(double x, double y, double width, double height, double rx,
                                     double ry) {
        return {LucideNodeKind::rect, {}, x, y, width, height, rx, ry};
    }
    static constexpr LucideNode line(double x1, double y1, double x2, double y2) {
        return {LucideNodeKind::line, {}, x1, y1, x2, y2};
    }

    bool operator==(const LucideNode &) const = default;
};

// A runner icon: its name in the Lucide set and its shapes in drawing order,
// stroked outlines. Glyphs are constants; a glyph's name identifies it.
struct LucideGlyph {
    std::string_view name;
    std::span<const LucideNode> nodes;
};

// The runner's icons, named after the Lucide icons they copy.
namespace lucide {

extern const LucideGlyph kBatteryCharging;
extern const LucideGlyph kBatteryFull;
extern const LucideGlyph kBatteryMedium;
extern const LucideGlyph kBatteryLow;
extern const LucideGlyph kBatteryWarning;
extern const LucideGlyph kCalculator;
extern const LucideGlyph kChevronDown;
extern const LucideGlyph kChevronUp;
extern const LucideGlyph kClock;
extern const LucideGlyph kCloudOff;
extern const LucideGlyph kEllipsisVertical;
extern const LucideGlyph kEye;
extern const LucideGlyph kEyeOff;
extern const LucideGlyph kFlag;
extern const LucideGlyph kHighlighter;
extern const LucideGlyph kKeyboard;
extern const LucideGlyph kZoomIn;
extern const LucideGlyph kZoomOut;
extern const LucideGlyph kListChecks;
extern const LucideGlyph kLogOut;
extern const LucideGlyph kMapPin;
extern const LucideGlyph kMaximize;
extern const LucideGlyph kMaximize2;
extern const LucideGlyph kMinimize2;
extern const LucideGlyph kPause;
extern const LucideGlyph kPlay;
extern const LucideGlyph kPenLine;
extern const LucideGlyph kStickyNote;
extern const LucideGlyph kTrash2;
extern const LucideGlyph kTriangleAlert;
extern const LucideGlyph kX;

// Every glyph above, in the order they are declared.
std::span<const LucideGlyph *const> runnerGlyphs();

} // namespace lucide

} // namespace quorlan::sitting
