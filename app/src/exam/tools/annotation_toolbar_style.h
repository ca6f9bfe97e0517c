/*
 * Holds the toolbar's constants in one place: the swatch and underline choices with their labels,
 * the measures and colours of its parts, and the placement distances. The colours of the card,
 * rings and buttons come from the runner's palette, while the swatch fills are written out here.
 * placeAnnotationToolbar reads the two distances at the end.
 */
#pragma once

#include "core/models/annotation.h"
#include "exam/runner/runner_style_palette.h"

#include <QRgb>
#include <QString>
#include <array>

namespace quorlan::sitting {

// The annotation toolbar's look and texts.
namespace annotation_toolbar_style {

struct Swatch {
    HighlightColor colour;
    QRgb fill;
    const char *label;
};

struct StyleButton {
    UnderlineStyle style;
    const char *label;
};

// Fills are written as alpha, red, green, blue; the leading FF makes each one opaque. The array
// size is part of the type, so another colour needs the count changed too.
inline constexpr std::array<Swatch, 3> kSwatches{{
    {HighlightColor::yellow, 0xFFFFD21A, "Yellow highlight"},
    {HighlightColor::blue, 0xFFBCDCF7, "Blue highlight"},
    {HighlightColor::pink, 0xFFF7BCD6, "Pink highlight"},
}};

inline constexpr std::array<StyleButton, 3> kStyleButtons{{
    {UnderlineStyle::solid, "Solid underline"},
    {UnderlineStyle::dashed, "Dashed underline"},
    {UnderlineStyle::dotted, "Dotted underline"},
}};

inline constexpr const char *kDeleteLabel = "Delete annotation";
inline constexpr const char *kNoteLabel = "Add note";
inline constexpr const char *kGroupLabel = "Annotation options";

// Card.
inline constexpr QRgb kCardFill = runner_palette::kWhite;
inline constexpr QRgb kCardBorder = runner_palette::kSlate200;
inline constexpr double kCardRadius = 12;
inline constexpr int kPaddingX = 10;
inline constexpr int kPaddingY = 6;
inline constexpr int kGap = 8;
// Divider: a bar with a margin on each side.
inline constexpr int kDividerHeight = 24;
inline constexpr int kDividerMargin = 2;
inline constexpr QRgb kDividerColour = runner_palette::kSlate200;

// Swatches.
inline constexpr int kSwatchSize = 30;
inline constexpr QRgb kSwatchRing = runner_palette::kSlate200;
inline constexpr QRgb kChosenInnerRing = runner_palette::kWhite;
inline constexpr QRgb kChosenOuterRing = runner_palette::kSlate900;
// A circle of 30 with a reach of 3 on each side spans 36, and a gap of 8 still leaves 5 clear
// beside it.
inline constexpr double kChosenOuterReach = 3; // beyond the circle

// Icon buttons.
inline constexpr int kButtonSize = 32;
inline constexpr double kButtonRadius = 6;
// Centred in a button of 32, a glyph of 18 leaves 7 on each side.
inline constexpr int kGlyphSize = 18;
inline constexpr QRgb kActiveFill = runner_palette::kBluePale;
inline constexpr QRgb kActiveInk = runner_palette::kBlueActive;
inline constexpr QRgb kIdleInk = runner_palette::kSlate600;
inline constexpr QRgb kHoverFill = runner_palette::kSlate100;
inline constexpr QRgb kDangerFill = runner_palette::kRedPale;
inline constexpr QRgb kDangerInk = runner_palette::kRed;

// Placement: the distance to the selection and to the overlay's edges.
inline constexpr double kSelectionGap = 10;
// Also the smallest x and y that placement returns.
inline constexpr double kEdgeMargin = 8;

} // namespace annotation_toolbar_style
} // namespace quorlan::sitting
