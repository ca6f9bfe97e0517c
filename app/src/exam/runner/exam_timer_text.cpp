/*
 * Turns the time left into a text and a warning flag; both start from timerSeconds, so they change
 * on the same second.
 */
#include "exam/runner/exam_timer_text.h"

#include <algorithm>

namespace quorlan::sitting {

std::chrono::seconds timerSeconds(std::chrono::milliseconds remaining) {
    return std::max(std::chrono::duration_cast<std::chrono::seconds>(remaining),
                    std::chrono::seconds{0});
}

QString timerText(std::chrono::milliseconds remaining) {
    const auto seconds = timerSeconds(remaining).count();
    // 65 seconds split into 1 and 5 and become 1:05.
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool timerWarns(std::chrono::milliseconds remaining) {
    const auto seconds = timerSeconds(remaining);
    // 300.9 s already warns, as it truncates to 300; 0.9 s does not.
    return seconds >= std::chrono::seconds{1} && seconds <= kTimerWarningStart;
}

} // namespace quorlan::sitting
