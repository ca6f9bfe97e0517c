#pragma once

#include <QRgb>

// The colours every kit control and screen draws with (0xAARRGGBB). A
// control's style names the entries it uses; a colour that only one style
// needs is written in that style's instance.
namespace quorlan::palette {

inline constexpr QRgb kBrandBlue = 0xFF2A68C0;
inline constexpr QRgb kSecondary = 0xFF0D9488;
inline constexpr QRgb kError = 0xFFDC2626;
inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kBlack = 0xFF000000;
inline constexpr QRgb kTransparent = 0x00FFFFFF;
// Body text, dialog titles and the default style.
inline constexpr QRgb kInk = 0xFF0F172A;
// Titles, headings, scores and card titles: one unit less blue than kInk.
inline constexpr QRgb kInkDeep = 0xFF0F1729;
inline constexpr QRgb kMuted = 0xFF64748B;
inline constexpr QRgb kFaint = 0xFF94A3B8;
inline constexpr QRgb kPageBackground = 0xFFEEF2FA;
inline constexpr QRgb kHairline = 0xFFE7EBF3;
inline constexpr QRgb kSelection = 0x1A2A68C0;
// Hover and press backgrounds of the icon and link buttons and segments.
inline constexpr QRgb kHoverGrey = 0xFFF1F5F9;
inline constexpr QRgb kPressGrey = 0xFFE2E8F0;
// A lighter grey: shaded strips and the line button's hover.
inline constexpr QRgb kSubtleGrey = 0xFFF8FAFC;
// The ink at 8 %: quiet borders (secondary button, kit field, offline notice).
inline constexpr QRgb kInkBorder = 0x140F172A;
// The ink at 45 %: the scrim behind dialogs.
inline constexpr QRgb kScrim = 0x730F172A;
// The brand blue at 40 %: keyboard focus rings.
inline constexpr QRgb kFocusRing = 0x662A68C0;
// The brand blue at 16 %: the halo of a focused field.
inline constexpr QRgb kFocusHalo = 0x292A68C0;
// The red family of errors and destructive actions.
inline constexpr QRgb kErrorDeep = 0xFFB91C1C;
inline constexpr QRgb kErrorPale = 0xFFFEF2F2;
inline constexpr QRgb kErrorPalePressed = 0xFFFDE4E4;
inline constexpr QRgb kErrorLine = 0x40DC2626;
// The dark box of tooltips and the scroll bar's faint thumb.
inline constexpr QRgb kTooltipBox = 0xFF1E293B;
inline constexpr QRgb kScrollThumb = 0x4D0F172A;
// The brand panel: the deep end of its blue gradient, its soft circles and
// its secondary text on blue.
inline constexpr QRgb kBrandBlueDeep = 0xFF1B4A8F;
inline constexpr QRgb kOnBrandFaint = 0x14FFFFFF;
inline constexpr QRgb kOnBrandMuted = 0xD9FFFFFF;
// Settled good news (everything sent) and a gentle warning (work waiting).
inline constexpr QRgb kSuccessGreen = 0xFF16A34A;
inline constexpr QRgb kWarningAmber = 0xFFD97706;

// Status greens, ambers, blues and reds of badges and pills.
inline constexpr QRgb kSuccessDeep = 0xFF0B7A4F;
inline constexpr QRgb kSuccessPale = 0xFFDCF2E3;
inline constexpr QRgb kStatusBlue = 0xFF21539E;
inline constexpr QRgb kBrandBluePale = 0xFFE7EFFB;
inline constexpr QRgb kAmberDeep = 0xFFB45309;
inline constexpr QRgb kAmberPale = 0xFFFEF3E2;
inline constexpr QRgb kErrorBlush = 0xFFFDEAEA;
inline constexpr QRgb kErrorMist = 0xFFFDF2F2;
// The blocks that stand in for content still loading.
inline constexpr QRgb kPlaceholder = 0xFFE9EEF5;

} // namespace quorlan::palette
