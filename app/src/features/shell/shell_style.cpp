/*
 * Holds the frame's sizes, colours, text styles and icons in one shared table. standard() builds
 * the table on its first call and returns the same constant object from then on. Widgets can
 * therefore keep a reference to it instead of a copy, and two widgets that read the same member
 * agree on its value. iconOf() looks a section's icon up in the instance it is called on.
 */
#include "features/shell/shell_style.h"

#include "uikit/theme/app_palette.h"
#include "uikit/theme/app_text.h"

namespace quorlan {

// Lucide glyphs by code point.
namespace {
constexpr LucideIcon kBookOpen{57439};
constexpr LucideIcon kCalendarClock{58116};
constexpr LucideIcon kSettings{57684};
constexpr LucideIcon kLogOut{57614};
constexpr LucideIcon kChevronDown{57453};
constexpr LucideIcon kChevronLeft{57454};
} // namespace

// A new section needs its own icon member, a case here and a value in standard().
LucideIcon ShellStyle::iconOf(ShellSection section) const {
    switch (section) {
    case ShellSection::pastPapers:
        return pastPapersIcon;
    case ShellSection::midterms:
        return midtermsIcon;
    case ShellSection::settings:
        return settingsIcon;
    }
    // Only a value outside the enumeration gets here; it yields a value-initialised icon.
    return {};
}

const ShellStyle &ShellStyle::standard() {
    // The initialisers have to follow the order of the members in the struct. A number or colour
    // left out becomes 0 without an error, which means no size or full transparency. Margins read
    // left, top, right, bottom. Some values work together: the compact sidebar's 72 less 12 at
    // each side leaves entries 48 wide, and the top bar's 64 less 8 above and below leaves 48 for
    // its contents.
    static const ShellStyle style{
        .compactBelow = 1000,
        .background = palette::kPageBackground,

        .sidebarCompactWidth = 72,
        .sidebarWideWidth = 272,
        .sidebarFill = palette::kWhite,
        .sidebarBorder = palette::kHairline,
        .sidebarHeaderHeight = 64,
        .logoCompact = 40,
        .logoWide = 48,
        .headerGap = 12,
        .productName = AppText::cardTitle().withSize(20),
        .sidebarPadding = {12, 16, 12, 16},
        .entrySpacing = 4,

        .entryHeight = 44,
        .entryRadius = 10,
        .entryPaddingX = 14,
        .entryGap = 12,
        .entryIconSize = 20,
        .entryLabel = AppText::body().withWeight(600),
        .entryText = palette::kMuted,
        .entrySelectedText = palette::kBrandBlue,
        .entrySelectedFill = palette::kSelection,
        .entryHoverFill = palette::kHoverGrey,
        .entryPressFill = palette::kPressGrey,
        .badgeHeight = 20,
        .badgePaddingX = 6,
        .badgeText = AppText::badge().withColour(palette::kWhite),
        .badgeFill = palette::kError,
        .badgeCompactOffset = 6,

        .topBarHeight = 64,
        .topBarPadding = {28, 8, 24, 8},
        .topBarFill = palette::kTransparent,
        .topBarBorder = palette::kHairline,
        .title = AppText::cardTitle().withSize(18).withHeight(1.25),
        .greeting = AppText::caption().withHeight(1.25),

        .avatarSize = 36,
        .avatarFill = palette::kBrandBlue,
        .avatarText = AppText::filterLabel().withColour(palette::kWhite),
        .accountName = AppText::body().withWeight(600),
        .accountNameMaxWidth = 220,
        .accountGap = 10,
        .accountPaddingX = 6,
        .accountRadius = 24,
        .chevronSize = 16,
        .chevron = palette::kMuted,

        .menuWidth = 224,
        .menuGap = 8,
        .menuRadius = 12,
        .menuPadding = {8, 12, 8, 8},
        .menuFill = palette::kWhite,
        .menuBorder = palette::kHairline,
        .menuName = AppText::body().withWeight(800).withColour(palette::kInkDeep),
        .menuNameGap = 8,

        .backLink = AppText::body().withWeight(600).withColour(palette::kMuted),
        .backLinkHover = palette::kBrandBlue,
        .backLinkGap = 6,
        .backLinkPaddingX = 4,
        .backLinkPaddingY = 4,
        .backLinkRadius = 6,

        .watermarkOpacity = 0.045,
        .watermarkWidthShare = 0.55,
        .watermarkMaxWidth = 560,

        .pastPapersIcon = kBookOpen,
        .midtermsIcon = kCalendarClock,
        .settingsIcon = kSettings,
        .signOutIcon = kLogOut,
        .chevronDownIcon = kChevronDown,
        .chevronLeftIcon = kChevronLeft,
    };
    return style;
}

} // namespace quorlan
