#include "uikit/controls/notice_tone.h"

#include <array>

namespace quorlan {

const NoticeColors &NoticeColors::of(NoticeTone tone) {
    static const std::array<NoticeColors, 4> table{{
        {0xFFF0F9FF, 0x400284C7, 0xFF0369A1, {LucideIcon::kInfo}},
        {0xFFFFFBEB, 0x40D97706, 0xFFB45309, {LucideIcon::kTriangleAlert}},
        {0xFFFEF2F2, 0x40DC2626, 0xFFB91C1C, {LucideIcon::kCircleAlert}},
        {0xFFF1F5F9, 0x140F172A, 0xFF0F172A, {LucideIcon::kWifiOff}},
    }};
    return table.at(static_cast<std::size_t>(tone));
}

std::string toString(NoticeTone tone) {
    static constexpr std::array<const char *, 4> names{"info", "warning", "danger", "offline"};
    return std::string("NoticeTone.") + names.at(static_cast<std::size_t>(tone));
}

} // namespace quorlan
