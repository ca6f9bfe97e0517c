/*
 * Supplies the runner screen's look from one shared object, built on the first call and returned
 * by reference afterwards. The font is worked out from the text size on each call, so it follows a
 * copy whose size was changed.
 */
#include "exam/runner/runner_screen_style.h"

#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_style_text.h"

namespace quorlan::sitting {

QFont RunnerScreenStyle::font() const {
    return runnerText(textSize).font();
}

const RunnerScreenStyle &runnerScreenStyle() {
    static const RunnerScreenStyle style{
        .background = QColor::fromRgba(runner_palette::kWhite),
        .textSize = 16,
        .savingText = QStringLiteral("Saving your progress…"),
        .loadingText = QStringLiteral("Loading exam…"),
        .saveFailedText =
            QStringLiteral("Your progress could not be saved. Try Save & Exit again.")};
    return style;
}

} // namespace quorlan::sitting
