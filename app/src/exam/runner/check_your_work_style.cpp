/*
 * Builds the default style on first use and shares it read-only.
 */
#include "exam/runner/check_your_work_style.h"

namespace quorlan::sitting {

const CheckYourWorkStyle &CheckYourWorkStyle::standard() {
    static const CheckYourWorkStyle style;
    return style;
}

} // namespace quorlan::sitting
