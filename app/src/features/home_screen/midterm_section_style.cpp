/*
 * Holds the colours, icons and measures that the midterm groups are drawn with, and picks the look
 * of one card kind from them. standard() builds the set once and hands out a reference, which
 * MidtermTimelineGroup takes as its default argument and also keeps as a reference. of() answers
 * from the instance it is called on, so a variant brings its own looks along.
 */
#include "features/home_screen/midterm_section_style.h"

#include "uikit/theme/app_palette.h"

namespace quorlan {
namespace {
// Lucide glyphs of the card tiles and buttons.
constexpr char32_t kPlayIcon = 57417;      // arrow-right
constexpr char32_t kCalendarClock = 58116; // calendar-clock
constexpr char32_t kCalendarX = 58046;     // calendar-x
constexpr char32_t kAward = 57423;         // award
constexpr char32_t kGraduationCap = 57908; // graduation-cap
constexpr char32_t kFileText = 57548;      // file-text
} // namespace

const MidtermSectionStyle::KindLook &MidtermSectionStyle::of(MidtermCardKind kind) const {
    switch (kind) {
    case MidtermCardKind::available:
        return available;
    case MidtermCardKind::scheduled:
        return scheduled;
    case MidtermCardKind::missed:
        return missed;
    case MidtermCardKind::past:
        break;
    }
    // Past breaks out of the switch to get here, and a value outside the enumerators ends here
    // too, so each path returns a valid look.
    return past;
}

const MidtermSectionStyle &MidtermSectionStyle::standard() {
    // Built on the first call and kept until the program ends, which is what lets a widget store
    // the reference instead of a copy. The designated initialisers have to follow the order in
    // which the header declares the members.
    static const MidtermSectionStyle style{
        .available = {palette::kBrandBlue,
                      {palette::kStatusBlue, palette::kBrandBluePale},
                      {kGraduationCap}},
        .scheduled = {palette::kFaint, {palette::kMuted, palette::kHoverGrey}, {kCalendarClock}},
        .missed = {palette::kErrorDeep, {palette::kErrorDeep, palette::kErrorBlush}, {kCalendarX}},
        .past = {palette::kSuccessDeep, {palette::kSuccessDeep, palette::kSuccessPale}, {kAward}},
        .resitBadge = {palette::kAmberDeep, palette::kAmberPale},
        .neutralPill = {palette::kMuted, palette::kHoverGrey},
        .alertPill = {palette::kErrorDeep, palette::kErrorMist},
        .tabTrack = palette::kWhite,
        .tabsGap = 28,
        .groupGap = 32,
        .headingGap = 14,
        .headingDot = 10,
        .headingCountGap = 8,
        .gutter = 28,
        .lineWidth = 2,
        .line = palette::kPressGrey,
        .cardDot = 10,
        .cardDotRing = 3,
        .cardDotRingColour = palette::kPageBackground,
        .cardGap = 12,
        .cardPadding = {18, 16, 18, 16},
        .cardRadius = 18,
        .cardBorder = palette::kHairline,
        .tileSide = 44,
        .tileRadius = 12,
        .tileIcon = 22,
        .columnGap = 16,
        .titleLines = 2,
        .badgeGap = 10,
        .metaGap = 4,
        .detailGap = 6,
        .rightColumn = 150,
        .startIcon = {kPlayIcon},
        .resultIcon = {kFileText},
        .emptyPadding = {28, 28, 28, 28},
        .emptyRadius = 18,
        .emptyBorder = palette::kHairline,
        .emptyBackground = palette::kWhite,
    };
    return style;
}

} // namespace quorlan
