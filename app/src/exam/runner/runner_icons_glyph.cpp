/*
 * Holds the runner's icons as constant drawing data. Each icon has an array of nodes (paths,
 * lines, rectangles, ellipses) on lucide's 24 by 24 grid, and a glyph that pairs the array with
 * the icon's name. Drawing code picks a glyph by its constant, while runnerGlyphs hands out the
 * whole set for code that walks it. In path data, capitals are absolute positions and small
 * letters are offsets from the current point.
 */
#include "exam/runner/runner_icons_glyph.h"

// The node values are those of the icons of the same names in lucide-static
// 1.87.0 (ISC licence); runner_icons_test checks them against the installed
// package's SVG files. A circle is an ellipse with equal radii, and a rect
// without ry takes rx for both.
namespace quorlan::sitting::lucide {

namespace {

// The bolt runs (11,7), (8,12), (12,12), (9,17). The case is two open halves, so the top edge is
// missing from x 6.936 to 14.856 and the bolt stands clear of it.
constexpr LucideNode kBatteryChargingNodes[] = {
    LucideNode::path("m11 7-3 5h4l-3 5"),
    LucideNode::path("M14.856 6H16a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2h-2.935"),
    LucideNode::path("M22 14v-4"),
    LucideNode::path("M5.14 18H4a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h2.936"),
};
// The rectangle's values are x, y, width, height and the two corner radii, so the case spans x 2
// to 18 and y 6 to 18. The stroke at x 22 is the terminal, and three bars at 6, 10 and 14 show the
// charge.
constexpr LucideNode kBatteryFullNodes[] = {
    LucideNode::path("M10 10v4"),         LucideNode::path("M14 10v4"),
    LucideNode::path("M22 14v-4"),        LucideNode::path("M6 10v4"),
    LucideNode::rect(2, 6, 16, 12, 2, 2),
};
// Same case and terminal as the full battery, with bars at 6 and 10 only.
constexpr LucideNode kBatteryMediumNodes[] = {
    LucideNode::path("M10 14v-4"),
    LucideNode::path("M22 14v-4"),
    LucideNode::path("M6 14v-4"),
    LucideNode::rect(2, 6, 16, 12, 2, 2),
};
// One bar left, at x 6.
constexpr LucideNode kBatteryLowNodes[] = {
    LucideNode::path("M22 14v-4"),
    LucideNode::path("M6 14v-4"),
    LucideNode::rect(2, 6, 16, 12, 2, 2),
};
// The exclamation mark is a stroke from y 8 to 12 and a dot at 16. The case is open from x 6 to
// 14, top and bottom, to make room for it.
constexpr LucideNode kBatteryWarningNodes[] = {
    LucideNode::path("M10 16h.01"),
    LucideNode::path("M10 8v4"),
    LucideNode::path("M14 6h2a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2h-2"),
    LucideNode::path("M22 14v-4"),
    LucideNode::path("M6 18H4a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h2"),
};
// A path of "h.01" is a line of almost no length, which lucide's round line caps turn into a dot.
// The keys sit at x 8, 12 and 16 and y 10, 14 and 18; the tall key at x 16 takes the two lower
// places of its column.
constexpr LucideNode kCalculatorNodes[] = {
    LucideNode::rect(4, 2, 16, 20, 2, 2), LucideNode::line(8, 6, 16, 6),
    LucideNode::line(16, 14, 16, 18),     LucideNode::path("M16 10h.01"),
    LucideNode::path("M12 10h.01"),       LucideNode::path("M8 10h.01"),
    LucideNode::path("M12 14h.01"),       LucideNode::path("M8 14h.01"),
    LucideNode::path("M12 18h.01"),       LucideNode::path("M8 18h.01"),
};
// A leading small m counts as absolute, so this runs (6,9), (12,15), (18,9).
constexpr LucideNode kChevronDownNodes[] = {
    LucideNode::path("m6 9 6 6 6-6"),
};
// The mirror image: (18,15), (12,9), (6,15).
constexpr LucideNode kChevronUpNodes[] = {
    LucideNode::path("m18 15-6-6-6 6"),
};
// One path draws both hands, from (12,6) through the centre to (16,14).
constexpr LucideNode kClockNodes[] = {
    LucideNode::ellipse(12, 12, 10, 10),
    LucideNode::path("M12 6v6l4 2"),
};
// The cloud is in two pieces that leave gaps where the slash from (2,2) to (22,22) crosses its
// outline.
constexpr LucideNode kCloudOffNodes[] = {
    LucideNode::path("M10.94 5.274A7 7 0 0 1 15.71 10h1.79a4.5 4.5 0 0 1 4.222 6.057"),
    LucideNode::path("M18.796 18.81A4.5 4.5 0 0 1 17.5 19H9A7 7 0 0 1 5.79 5.78"),
    LucideNode::path("m2 2 20 20"),
};
constexpr LucideNode kEllipsisVerticalNodes[] = {
    LucideNode::ellipse(12, 12, 1, 1),
    LucideNode::ellipse(12, 5, 1, 1),
    LucideNode::ellipse(12, 19, 1, 1),
};
constexpr LucideNode kEyeNodes[] = {
    LucideNode::path("M2.062 12.348a1 1 0 0 1 0-.696 10.75 10.75 0 0 1 19.876 0 1 1 0 0 1 0 .696 "
                     "10.75 10.75 0 0 1-19.876 0"),
    LucideNode::ellipse(12, 12, 3, 3),
};
// The outline and the pupil are broken along the same diagonal slash as in the crossed-out cloud,
// so this is not the plain eye with a line added.
constexpr LucideNode kEyeOffNodes[] = {
    LucideNode::path("M10.733 5.076a10.744 10.744 0 0 1 11.205 6.575 1 1 0 0 1 0 .696 10.8 10.8 0 "
                     "0 1-1.444 2.49"),
    LucideNode::path("M14.084 14.158a3 3 0 0 1-4.242-4.242"),
    LucideNode::path("M17.479 17.499a10.75 10.75 0 0 1-15.417-5.151 1 1 0 0 1 0-.696 10.75 10.75 0 "
                     "0 1 4.446-5.143"),
    LucideNode::path("m2 2 20 20"),
};
// A single stroke: up the pole at x 4, around the cloth and back to the pole.
constexpr LucideNode kFlagNodes[] = {
    LucideNode::path("M4 22V4a1 1 0 0 1 .4-.8A6 6 0 0 1 8 2c3 0 5 2 7.333 2q2 0 3.067-.8A1 1 0 0 1 "
                     "20 4v10a1 1 0 0 1-.4.8A6 6 0 0 1 16 16c-3 0-5-2-8-2a6 6 0 0 0-4 1.528"),
};
constexpr LucideNode kHighlighterNodes[] = {
    LucideNode::path("m9 11-6 6v3h9l3-3"),
    LucideNode::path("m22 12-4.6 4.6a2 2 0 0 1-2.8 0l-5.2-5.2a2 2 0 0 1 0-2.8L14 4"),
};
// Keys are dots in two staggered rows, x 6, 10, 14, 18 at y 8 and x 8, 12, 16 at y 12, above a
// space bar from x 7 to 17.
constexpr LucideNode kKeyboardNodes[] = {
    LucideNode::path("M10 8h.01"),        LucideNode::path("M12 12h.01"),
    LucideNode::path("M14 8h.01"),        LucideNode::path("M16 12h.01"),
    LucideNode::path("M18 8h.01"),        LucideNode::path("M6 8h.01"),
    LucideNode::path("M7 16h10"),         LucideNode::path("M8 12h.01"),
    LucideNode::rect(2, 4, 20, 16, 2, 2),
};
// The handle ends at 16.65, which is 5.65 from the lens centre each way, about 8 along the
// diagonal, so it just meets the rim.
constexpr LucideNode kZoomInNodes[] = {
    LucideNode::ellipse(11, 11, 8, 8),
    LucideNode::line(21, 21, 16.65, 16.65),
    LucideNode::line(11, 8, 11, 14),
    LucideNode::line(8, 11, 14, 11),
};
// The same lens and handle without the upright stroke, so the plus becomes a minus.
constexpr LucideNode kZoomOutNodes[] = {
    LucideNode::ellipse(11, 11, 8, 8),
    LucideNode::line(21, 21, 16.65, 16.65),
    LucideNode::line(8, 11, 14, 11),
};
// Three text lines but only two ticks, which sit by the first and last.
constexpr LucideNode kListChecksNodes[] = {
    LucideNode::path("M13 5h8"),      LucideNode::path("M13 12h8"),
    LucideNode::path("M13 19h8"),     LucideNode::path("m3 17 2 2 4-4"),
    LucideNode::path("m3 7 2 2 4-4"),
};
// The arrow's tip is at (21,12) and its shaft starts at x 9, in the open side of the door frame.
constexpr LucideNode kLogOutNodes[] = {
    LucideNode::path("m16 17 5-5-5-5"),
    LucideNode::path("M21 12H9"),
    LucideNode::path("M9 21H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h4"),
};
constexpr LucideNode kMapPinNodes[] = {
    LucideNode::path("M20 10c0 4.993-5.539 10.193-7.399 11.799a1 1 0 0 1-1.202 0C9.539 20.193 4 "
                     "14.993 4 10a8 8 0 0 1 16 0"),
    LucideNode::ellipse(12, 10, 3, 3),
};
// Four separate corners, each with a rounded bend of radius 2.
constexpr LucideNode kMaximizeNodes[] = {
    LucideNode::path("M8 3H5a2 2 0 0 0-2 2v3"),
    LucideNode::path("M21 8V5a2 2 0 0 0-2-2h-3"),
    LucideNode::path("M3 16v3a2 2 0 0 0 2 2h3"),
    LucideNode::path("M16 21h3a2 2 0 0 0 2-2v-3"),
};
// Arrowheads sit at the outer ends, (21,3) and (3,21).
constexpr LucideNode kMaximize2Nodes[] = {
    LucideNode::path("M15 3h6v6"),
    LucideNode::path("m21 3-7 7"),
    LucideNode::path("m3 21 7-7"),
    LucideNode::path("M9 21H3v-6"),
};
// The same two diagonals, with the arrowheads at the inner ends, (14,10) and (10,14).
constexpr LucideNode kMinimize2Nodes[] = {
    LucideNode::path("m14 10 7-7"),
    LucideNode::path("M20 10h-6V4"),
    LucideNode::path("m3 21 7-7"),
    LucideNode::path("M4 14h6v6"),
};
// The bars span x 5 to 10 and 14 to 19, evenly placed about the middle at 12.
constexpr LucideNode kPauseNodes[] = {
    LucideNode::rect(14, 3, 5, 18, 1, 1),
    LucideNode::rect(5, 3, 5, 18, 1, 1),
};
constexpr LucideNode kPlayNodes[] = {
    LucideNode::path(
        "M5 5a2 2 0 0 1 3.008-1.728l11.997 6.998a2 2 0 0 1 .003 3.458l-12 7A2 2 0 0 1 5 19z"),
};
constexpr LucideNode kPenLineNodes[] = {
    LucideNode::path("M13 21h8"),
    LucideNode::path("M21.174 6.812a1 1 0 0 0-3.986-3.987L3.842 16.174a2 2 0 0 0-.5.83l-1.321 "
                     "4.352a.5.5 0 0 0 .623.622l4.353-1.32a2 2 0 0 0 .83-.497z"),
};
// The second path is the fold, joining the note's edge at (15,3) and (21,9).
constexpr LucideNode kStickyNoteNodes[] = {
    LucideNode::path("M21 9a2.4 2.4 0 0 0-.706-1.706l-3.588-3.588A2.4 2.4 0 0 0 15 3H5a2 2 0 0 0-2 "
                     "2v14a2 2 0 0 0 2 2h14a2 2 0 0 0 2-2z"),
    LucideNode::path("M15 3v5a1 1 0 0 0 1 1h5"),
};
// The lid line at y 6 runs from x 3 to 21, wider than the bin's sides at 5 and 19.
constexpr LucideNode kTrash2Nodes[] = {
    LucideNode::path("M10 11v6"),
    LucideNode::path("M14 11v6"),
    LucideNode::path("M19 6v14a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V6"),
    LucideNode::path("M3 6h18"),
    LucideNode::path("M8 6V4a2 2 0 0 1 2-2h4a2 2 0 0 1 2 2v2"),
};
constexpr LucideNode kTriangleAlertNodes[] = {
    LucideNode::path("m21.73 18-8-14a2 2 0 0 0-3.48 0l-8 14A2 2 0 0 0 4 21h16a2 2 0 0 0 1.73-3"),
    LucideNode::path("M12 9v4"),
    LucideNode::path("M12 17h.01"),
};
constexpr LucideNode kXNodes[] = {
    LucideNode::path("M18 6 6 18"),
    LucideNode::path("m6 6 12 12"),
};

} // namespace

// The text is lucide's own spelling of the name, hyphens included: kTrash2 carries "trash-2". Each
// glyph must be paired with the nodes of the same icon, which the compiler cannot check.
const LucideGlyph kBatteryCharging{"battery-charging", kBatteryChargingNodes};
const LucideGlyph kBatteryFull{"battery-full", kBatteryFullNodes};
const LucideGlyph kBatteryMedium{"battery-medium", kBatteryMediumNodes};
const LucideGlyph kBatteryLow{"battery-low", kBatteryLowNodes};
const LucideGlyph kBatteryWarning{"battery-warning", kBatteryWarningNodes};
const LucideGlyph kCalculator{"calculator", kCalculatorNodes};
const LucideGlyph kChevronDown{"chevron-down", kChevronDownNodes};
const LucideGlyph kChevronUp{"chevron-up", kChevronUpNodes};
const LucideGlyph kClock{"clock", kClockNodes};
const LucideGlyph kCloudOff{"cloud-off", kCloudOffNodes};
const LucideGlyph kEllipsisVertical{"ellipsis-vertical", kEllipsisVerticalNodes};
const LucideGlyph kEye{"eye", kEyeNodes};
const LucideGlyph kEyeOff{"eye-off", kEyeOffNodes};
const LucideGlyph kFlag{"flag", kFlagNodes};
const LucideGlyph kHighlighter{"highlighter", kHighlighterNodes};
const LucideGlyph kKeyboard{"keyboard", kKeyboardNodes};
const LucideGlyph kZoomIn{"zoom-in", kZoomInNodes};
const LucideGlyph kZoomOut{"zoom-out", kZoomOutNodes};
const LucideGlyph kListChecks{"list-checks", kListChecksNodes};
const LucideGlyph kLogOut{"log-out", kLogOutNodes};
const LucideGlyph kMapPin{"map-pin", kMapPinNodes};
const LucideGlyph kMaximize{"maximize", kMaximizeNodes};
const LucideGlyph kMaximize2{"maximize-2", kMaximize2Nodes};
const LucideGlyph kMinimize2{"minimize-2", kMinimize2Nodes};
const LucideGlyph kPause{"pause", kPauseNodes};
const LucideGlyph kPlay{"play", kPlayNodes};
const LucideGlyph kPenLine{"pen-line", kPenLineNodes};
const LucideGlyph kStickyNote{"sticky-note", kStickyNoteNodes};
const LucideGlyph kTrash2{"trash-2", kTrash2Nodes};
const LucideGlyph kTriangleAlert{"triangle-alert", kTriangleAlertNodes};
const LucideGlyph kX{"x", kXNodes};

// The list is kept by hand, in the order of the definitions above; a glyph left out still draws
// through its constant but is missed by code that walks the set.
std::span<const LucideGlyph *const> runnerGlyphs() {
    // Static because a span does not own its elements: a plain local array would be gone once the
    // function returned.
    static constexpr const LucideGlyph *kAll[] = {&kBatteryCharging,
                                                  &kBatteryFull,
                                                  &kBatteryMedium,
                                                  &kBatteryLow,
                                                  &kBatteryWarning,
                                                  &kCalculator,
                                                  &kChevronDown,
                                                  &kChevronUp,
                                                  &kClock,
                                                  &kCloudOff,
                                                  &kEllipsisVertical,
                                                  &kEye,
                                                  &kEyeOff,
                                                  &kFlag,
                                                  &kHighlighter,
                                                  &kKeyboard,
                                                  &kZoomIn,
                                                  &kZoomOut,
                                                  &kListChecks,
                                                  &kLogOut,
                                                  &kMapPin,
                                                  &kMaximize,
                                                  &kMaximize2,
                                                  &kMinimize2,
                                                  &kPause,
                                                  &kPlay,
                                                  &kPenLine,
                                                  &kStickyNote,
                                                  &kTrash2,
                                                  &kTriangleAlert,
                                                  &kX};
    return kAll;
}

} // namespace quorlan::sitting::lucide
