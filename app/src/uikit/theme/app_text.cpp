/*
 * Defines the application's text styles as function-local constants. Each accessor passes its own
 * numbers through derive() on first use and then hands out the same object, so the returned
 * references stay valid until the program exits and no set-up call is needed.
 */
#include "uikit/theme/app_text.h"

#include "uikit/theme/app_palette.h"

namespace quorlan {

namespace {

// Starts from the base and replaces size, weight, spacing, height and colour in turn. All five
// come from the arguments, so a style's look is changed in its own accessor. Spacing is an
// absolute amount, not a ratio, which is why callers multiply it by the size themselves.
TextStyle derive(double size, int weight, double letterSpacing, double height, QRgb colour) {
    const TextStyle base{
        .size = 14, .weight = 500, .letterSpacing = 0, .height = 1.5, .colour = palette::kInk};
    return base.withSize(size)
        .withWeight(weight)
        .withLetterSpacing(letterSpacing)
        .withHeight(height)
        .withColour(colour);
}

} // namespace

// Negative spacings are the size times -0.03 or -0.01; positive ones the
// size times 0.1, 0.06 or 0.18.
const TextStyle &AppText::body() {
    static const TextStyle style = derive(14, 500, 0, 1.5, palette::kInk);
    return style;
}
const TextStyle &AppText::caption() {
    static const TextStyle style = derive(12, 600, 0, 1.5, palette::kMuted);
    return style;
}
const TextStyle &AppText::bodyMuted() {
    static const TextStyle style = derive(14, 500, 0, 1.5, palette::kMuted);
    return style;
}
const TextStyle &AppText::title() {
    // The spacing comes to -1.14, drawing the large letters together. The factor repeats the size,
    // so both numbers must change together.
    static const TextStyle style = derive(38, 800, 38 * -0.03, 1.05, palette::kInkDeep);
    return style;
}
const TextStyle &AppText::button() {
    static const TextStyle style = derive(13, 700, 0, 1.2, palette::kInk);
    return style;
}
const TextStyle &AppText::filterLabel() {
    // Spacing 1.1 opens up the small letters.
    static const TextStyle style = derive(11, 800, 11 * 0.1, 1.3, palette::kFaint);
    return style;
}
const TextStyle &AppText::badge() {
    static const TextStyle style = derive(11, 800, 0, 1.2, palette::kInk);
    return style;
}
const TextStyle &AppText::small() {
    static const TextStyle style = derive(13, 600, 0, 1.5, palette::kMuted);
    return style;
}
const TextStyle &AppText::groupLabel() {
    // Spacing is 0.78 here, a milder opening than in filterLabel().
    static const TextStyle style = derive(13, 800, 13 * 0.06, 1.3, palette::kMuted);
    return style;
}
const TextStyle &AppText::eyebrow() {
    // The widest spacing of the set: 12 * 0.18 = 2.16.
    static const TextStyle style = derive(12, 800, 12 * 0.18, 1.2, palette::kFaint);
    return style;
}
const TextStyle &AppText::heading() {
    // At this size the tightening is slight, -0.19.
    static const TextStyle style = derive(19, 800, 19 * -0.01, 1.3, palette::kInkDeep);
    return style;
}
const TextStyle &AppText::dialogTitle() {
    static const TextStyle style = derive(18, 600, 18 * -0.01, 1.3, palette::kInk);
    return style;
}
const TextStyle &AppText::score() {
    // Spacing is -1.02. A height of 1.0 adds no extra leading around the digits.
    static const TextStyle style = derive(34, 800, 34 * -0.03, 1.0, palette::kInkDeep);
    return style;
}
const TextStyle &AppText::cardTitle() {
    static const TextStyle style = derive(16, 800, 0, 1.35, palette::kInkDeep);
    return style;
}
const TextStyle &AppText::scoreSuffix() {
    static const TextStyle style = derive(14, 700, 0, 1.2, palette::kFaint);
    return style;
}
const TextStyle &AppText::scoreLarge() {
    // Uses the same ratios as score(), so the spacing grows with the size to -1.68.
    static const TextStyle style = derive(56, 800, 56 * -0.03, 1.0, palette::kInkDeep);
    return style;
}
const TextStyle &AppText::defaultStyle() {
    // Has the same values as body() but is a separate object: changing one leaves the other as it
    // was. The theme takes its default font and tooltip text from this one.
    static const TextStyle style = derive(14, 500, 0, 1.5, palette::kInk);
    return style;
}

} // namespace quorlan
