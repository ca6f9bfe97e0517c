/*
 * Builds the shared default header look once, on first use.
 */
#include "exam/runner/exam_header_style.h"

namespace quorlan::sitting {

const ExamHeaderStyle &ExamHeaderStyle::standard() {
    static const ExamHeaderStyle style;
    return style;
}

} // namespace quorlan::sitting
