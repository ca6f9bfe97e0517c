/*
 * Holds the measurements and colours that the runner's small painted parts share. Fixed styles are
 * built on first use and live until the program ends, so widgets can keep references to them.
 * Spinner styles that depend on a colour are returned by value instead.
 */
#include "exam/runner/runner_style_metrics.h"

#include "uikit/controls/dashed_rrect_painter.h"

#include <QColor>

namespace quorlan::sitting {

RunnerSpinnerStyle RunnerSpinnerStyle::statusScreen(QRgb accent) {
    return {.size = 40, .stroke = 4, .track = runner_palette::kSlate200, .arc = accent};
}

const RunnerSpinnerStyle &RunnerSpinnerStyle::graphingCalculator() {
    static const RunnerSpinnerStyle style{
        .size = 32, .stroke = 4, .track = runner_palette::kSlate200, .arc = runner_palette::kBlue};
    return style;
}

RunnerSpinnerStyle RunnerSpinnerStyle::busyButton(QRgb textColour) {
    QColor faint = QColor::fromRgba(textColour);
    // The track is the text colour at a fifth of its own opacity: alpha 255 becomes 51, and a text
    // already half clear gets a fainter track still.
    faint.setAlphaF(faint.alphaF() * 0.2f);
    return {.size = 18, .stroke = 1.875, .track = faint.rgba(), .arc = textColour};
}

const ColorRuleStyle &ColorRuleStyle::standard() {
    static const ColorRuleStyle style{
        .height = 3,
        .segment = 48,
        .gap = 6,
        .colours = {runner_palette::kRuleRed, runner_palette::kRuleAmber,
                    runner_palette::kRuleGreen, runner_palette::kRuleSlate},
    };
    return style;
}

const CssLineStyle &CssLineStyle::standard() {
    static const CssLineStyle style{
        .size = QSizeF(16, 2),
        .dash = 6,
        .minimumGap = 6,
        .dotRadius = 1,
        .dotPitch = 4,
        .firstDotX = 1,
    };
    return style;
}

const CssBorderBoxStyle &CssBorderBoxStyle::standard() {
    // The period is a target for one dash plus one gap, about 3 each; the box adjusts it to fit
    // its outline.
    static const CssBorderBoxStyle style{.stroke = 1, .period = 6, .padding = 1};
    return style;
}

const DashedRRectPainter &runnerDashedFrame() {
    return DashedRRectPainter::emptyStateFrame();
}

} // namespace quorlan::sitting
