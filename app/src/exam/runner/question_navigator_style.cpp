/*
 * Keeps one default style alive until exit, since widgets store references to it.
 */
#include "exam/runner/question_navigator_style.h"

namespace quorlan::sitting {

const QuestionNavigatorStyle &QuestionNavigatorStyle::standard() {
    static const QuestionNavigatorStyle style;
    return style;
}

} // namespace quorlan::sitting
