/*
 * Builds text_ once from the already initialised reason_ and message_, so what() returns a pointer
 * that lives with the exception.
 */
#include "exam/engine/midterm/midterm_blocked.h"

namespace quorlan {

MidtermBlocked::MidtermBlocked(MidtermBlockReason reason, std::optional<std::string> message)
    : reason_(reason)
    , message_(std::move(message))
    , text_("MidtermBlocked(" + std::string(detail::enumEntry(reason_).name) +
            (message_ ? ": " + *message_ : std::string()) + ")") {}

} // namespace quorlan
