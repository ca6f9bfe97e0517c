/*
 * Maps a tone to its fixed colours, default icon and printed name by using the enumerator's value
 * as an index into two tables.
 */
#include "uikit/controls/notice_tone.h"

#include "uikit/theme/app_palette.h"

#include <array>

namespace quorlan {

using namespace palette;

const NoticeColours &NoticeColours::of(NoticeTone tone) {
    // Rows follow the enumerator order, so NoticeTone::offline (3) picks the fourth row; at()
    // throws on a value beyond it.
    static const std::array<NoticeColours, 4> table{{
        {0xFFF0F9FF, 0x400284C7, 0xFF0369A1, {LucideIcon::kInfo}},
        {0xFFFFFBEB, 0x40D97706, 0xFFB45309, {LucideIcon::kTriangleAlert}},
        {kErrorPale, kErrorLine, kErrorDeep, {LucideIcon::kCircleAlert}},
        {kHoverGrey, kInkBorder, kInk, {LucideIcon::kWifiOff}},
    }};
    return table.at(static_cast<std::size_t>(tone));
}

std::string toString(NoticeTone tone) {
    static constexpr std::array<const char *, 4> names{"info", "warning", "danger", "offline"};
    return std::string("NoticeTone.") + names.at(static_cast<std::size_t>(tone));
}

} // namespace quorlan
