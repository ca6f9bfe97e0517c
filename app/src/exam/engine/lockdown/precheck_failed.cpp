/*
 * Builds the exception's text once, so what() can hand out a pointer into it.
 */
#include "exam/engine/lockdown/precheck_failed.h"

namespace quorlan {

// rawJson_ must stay declared before text_, which reads it.
PrecheckFailed::PrecheckFailed(PrecheckReport report, std::string rawJson)
    : report_(std::move(report))
    , rawJson_(std::move(rawJson))
    , text_("PrecheckFailed(" + rawJson_ + ")") {}

} // namespace quorlan
