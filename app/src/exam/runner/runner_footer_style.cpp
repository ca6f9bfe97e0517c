/*
 * Provides the default footer style, built on first use and then shared.
 */
#include "exam/runner/runner_footer_style.h"

namespace quorlan::sitting {

const RunnerFooterStyle &RunnerFooterStyle::standard() {
    static const RunnerFooterStyle style;
    return style;
}

} // namespace quorlan::sitting
