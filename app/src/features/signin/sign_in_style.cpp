/*
 * Gathers the measures, colours, text styles and icons of the sign-in screen in one constant
 * object. It is built on the first call to standard() and lives until the program ends, so widgets
 * can keep a reference instead of a copy.
 */
#include "features/signin/sign_in_style.h"

#include "uikit/theme/app_palette.h"
#include "uikit/theme/app_text.h"

namespace quorlan {

// Lucide glyphs by code point.
namespace {
// The code points are written in decimal and lie in Unicode's private use area: 57422 is U+E04E.
// They mean these icons only in the matching Lucide font.
constexpr LucideIcon kAtSign{57422};
constexpr LucideIcon kLock{57611};
constexpr LucideIcon kEye{57530};
constexpr LucideIcon kEyeOff{57531};
constexpr LucideIcon kChartLine{58021};
constexpr LucideIcon kUsers{57764};
constexpr LucideIcon kShieldCheck{57855};
} // namespace

const SignInStyle &SignInStyle::standard() {
    // The entries must keep the order in which the struct declares its fields, and a field left
    // out would silently become zero or empty. Some values depend on each other: at 960 each half
    // is 480 wide, and less 24 of padding on both sides 432 remain, enough for the form's 420.
    static const SignInStyle style{
        .wideFrom = 960,
        .background = palette::kPageBackground,

        .brandFrom = palette::kBrandBlue,
        .brandTo = palette::kBrandBlueDeep,
        .brandCircle = palette::kOnBrandFaint,
        .brandCircleLarge = 0.9,
        .brandCircleSmall = 0.45,
        .brandCircleSmallAt = 0.15,
        .brandPadding = {56, 48, 56, 56},
        .brandWordmarkHeight = 40,
        .brandWord = palette::kWhite,
        .brandHeadline = AppText::title().withSize(34).withColour(palette::kWhite),
        .brandHeadlineGap = 28,
        .brandFeature = AppText::body().withSize(15).withColour(palette::kOnBrandMuted),
        .brandFeatureIconSize = 20,
        .brandFeatureGap = 12,
        .brandFeatureSpacing = 14,
        .brandFeatureIcon = palette::kWhite,

        .panelMaxWidth = 420,
        .panelPadding = {24, 32, 24, 32},
        .logoHeight = 64,
        .productName = AppText::title().withSize(28),
        .heading = AppText::title().withSize(30),
        .subheading = AppText::bodyMuted(),
        .headerGap = 6,
        .fieldLabel = AppText::body().withSize(13).withWeight(700),
        .labelGap = 6,
        .fieldGap = 16,
        .sectionGap = 24,
        .caption = AppText::caption(),

        .loginIcon = kAtSign,
        .passwordIcon = kLock,
        .showIcon = kEye,
        .hideIcon = kEyeOff,
        .toggleSide = 32,
        .toggleIcon = palette::kMuted,
        .trendsIcon = kChartLine,
        .classroomIcon = kUsers,
        .lockdownIcon = kShieldCheck,
    };
    return style;
}

} // namespace quorlan
