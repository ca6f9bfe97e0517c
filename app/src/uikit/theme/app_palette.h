#pragma once

#include <QRgb>

// The colours every kit control and screen draws with (0xAARRGGBB).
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

} // namespace quorlan::palette
