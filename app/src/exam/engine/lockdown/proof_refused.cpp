/*
 * Joins the refusal message into a ready text for what() to return.
 */
#include "exam/engine/lockdown/proof_refused.h"

namespace quorlan {

ProofRefused::ProofRefused(std::string message)
    : message_(std::move(message))
    , text_("ProofRefused(" + message_ + ")") {}

} // namespace quorlan
