#pragma once

#include <QRgb>

// The colours of the runner, its status screens and its tools (0xAARRGGBB).
// The runner has a look of its own, apart from the kit's palette: a cool
// slate scale for text, lines and surfaces, and a few blues, indigos, reds
// and ambers for state. A control's style names the entries it uses.
namespace quorlan::sitting::runner_palette {

inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kTransparent = 0x00FFFFFF;

// Slates, lightest first. kSlate900 is the runner's ink.
inline constexpr QRgb kSlate50 = 0xFFF8FAFC;
inline constexpr QRgb kSlate100 = 0xFFF1F5F9;
inline constexpr QRgb kSlate200 = 0xFFE2E8F0;
inline constexpr QRgb kSlate300 = 0xFFCAD5E2;
inline constexpr QRgb kSlate400 = 0xFF90A1B9;
inline constexpr QRgb kSlate500 = 0xFF62748E;
inline constexpr QRgb kSlate600 = 0xFF45556C;
inline constexpr QRgb kSlate700 = 0xFF314158;
inline constexpr QRgb kSlate800 = 0xFF1D293D;
inline constexpr QRgb kSlate900 = 0xFF0F172B;
// The cooler slates of the panel texts (report dialog, toasts): their ink,
// body and hint greys.
inline constexpr QRgb kPanelInk = 0xFF0F172A;
inline constexpr QRgb kPanelBody = 0xFF475569;
inline constexpr QRgb kPanelHint = 0xFF64748B;
// The panel ink at 8 %: quiet borders.
inline constexpr QRgb kPanelBorder = 0x140F172A;
// The hairline of dashed frames.
inline constexpr QRgb kHairline = 0xFFE7EBF3;

// Blues: the busy spinners, active tools, focus rings and the full-screen
// pill (its hovered form the deeper one).
inline constexpr QRgb kBlue = 0xFF155DFC;
inline constexpr QRgb kBlueActive = 0xFF1447E6;
inline constexpr QRgb kBlueDeep = 0xFF193CB8;
inline constexpr QRgb kFocusBlue = 0xFF2B7FFF;
inline constexpr QRgb kBluePale = 0xFFEFF6FF;
// The application's brand blue where the runner's dialogs take it up.
inline constexpr QRgb kBrandBlue = 0xFF2A68C0;
// Indigos: the active header button and the navigator's review link; the
// home pill, hovered the deeper one.
inline constexpr QRgb kIndigo = 0xFF2B47C9;
inline constexpr QRgb kIndigoDeep = 0xFF253985;
inline constexpr QRgb kIndigoDeeper = 0xFF1D2D6B;

// Reds: the timer's warning window and low battery; the review flag.
inline constexpr QRgb kRed = 0xFFE7000B;
inline constexpr QRgb kFlagRed = 0xFFFB2C36;
inline constexpr QRgb kRedPale = 0xFFFEF2F2;
// The timer's warning badge text, on kRedPale.
inline constexpr QRgb kRedDeep = 0xFFC10007;
// Ambers of the notice banners.
inline constexpr QRgb kAmberPale = 0xFFFFFBEB;
inline constexpr QRgb kAmberLine = 0xFFFEE685;
inline constexpr QRgb kAmberInk = 0xFF7B3306;

// The footer's dark position pill, and its hovered form.
inline constexpr QRgb kPillDark = 0xFF151515;
inline constexpr QRgb kPillDarkHovered = 0xFF2A2A2A;
// The light grey ground of the check-your-work page.
inline constexpr QRgb kReviewGround = 0xFFF6F7F8;

// The four colours of the strip under the header and above the footer.
inline constexpr QRgb kRuleRed = 0xFFB91C1C;
inline constexpr QRgb kRuleAmber = 0xFFCA8A04;
inline constexpr QRgb kRuleGreen = 0xFF15803D;
inline constexpr QRgb kRuleSlate = 0xFF0F172A;

} // namespace quorlan::sitting::runner_palette
