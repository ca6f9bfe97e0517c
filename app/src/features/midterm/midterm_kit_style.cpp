/*
 * Turns a font size into the complete text style of the midterm pages, taking the line height from
 * a fixed scale. The theme and the spinner style are built on first use and shared by reference
 * afterwards.
 */
#include "features/midterm/midterm_kit_style.h"

#include <array>
#include <utility>

namespace quorlan {

double midtermLineHeight(double size) {
    static constexpr std::array<std::pair<double, double>, 10> kScale{{
        {11, 16.5},
        {12, 16},
        {14, 20},
        {16, 24},
        {18, 28},
        {20, 28},
        {24, 32},
        {30, 36},
        {36, 40},
        {48, 48},
    }};
    // The match is exact, without interpolation: 14 gives 20, while 13 is not listed and gets 13 ×
    // 1.4 = 18.2.
    for (const auto &[scaleSize, lineHeight] : kScale) {
        if (scaleSize == size)
            return lineHeight;
    }
    return size * 1.4;
}

sitting::RunnerTextStyle midtermText(double size, const MidtermTextOptions &options) {
    sitting::RunnerTextStyle style;
    style.families = {QStringLiteral("Arial"), QStringLiteral("Segoe UI"),
                      QStringLiteral("Helvetica"), QStringLiteral("sans-serif")};
    style.size = size;
    style.weight = options.weight;
    style.colour = options.colour;
    style.letterSpacing = options.tracking * size;
    // The style wants the height as a multiple of the size: at 14 that is 20 / 14, about 1.43. A
    // size of 0 would divide by zero.
    style.height = midtermLineHeight(size) / size;
    return style;
}

const MidtermTheme &MidtermTheme::standard() {
    static const MidtermTheme theme;
    return theme;
}

const sitting::RunnerSpinnerStyle &midtermSpinnerStyle() {
    static const sitting::RunnerSpinnerStyle style{.size = 40,
                                                   .stroke = 4,
                                                   .track = midterm_palette::kLine,
                                                   .arc = midterm_palette::kBlue,
                                                   .periodMs = 1000,
                                                   .arcStartDegrees = -135,
                                                   .arcSweepDegrees = 90};
    return style;
}

} // namespace quorlan
