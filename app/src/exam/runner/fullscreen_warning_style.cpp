/*
 * Holds the one shared standard style, built on first use and kept until exit so that references
 * to it stay valid, and words the countdown sentence.
 */
#include "exam/runner/fullscreen_warning_style.h"

#include <algorithm>

namespace quorlan::sitting {

const FullscreenWarningStyle &FullscreenWarningStyle::standard() {
    static const FullscreenWarningStyle style;
    return style;
}

QString fullscreenCountdownText(int secondsLeft) {
    const int shown = std::max(secondsLeft, 0);
    return QStringLiteral("You’ll be removed from the test in %1 %2.")
        .arg(shown)
        .arg(shown == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

} // namespace quorlan::sitting
