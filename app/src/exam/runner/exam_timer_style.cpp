/*
 * Builds the shared default timer look once, on first use.
 */
#include "exam/runner/exam_timer_style.h"

namespace quorlan::sitting {

const ExamTimerStyle &ExamTimerStyle::standard() {
    static const ExamTimerStyle style;
    return style;
}

} // namespace quorlan::sitting
