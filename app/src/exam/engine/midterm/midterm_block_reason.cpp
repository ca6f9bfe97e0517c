/*
 * Maps an exception to the reason a midterm is blocked, first by its type and then, for an
 * ApiError, by matching the reason in its body against kRefusals.
 */
#include "exam/engine/midterm/midterm_block_reason.h"

#include "core/http/api_exception.h"
#include "exam/engine/midterm/midterm_blocked.h"

#include <array>
#include <utility>

namespace quorlan {

namespace {

// The backend's lockdown refusals, by the reason its body names.
constexpr std::array<std::pair<std::string_view, MidtermBlockReason>, 6> kRefusals{{
    {"desktop_required", MidtermBlockReason::desktopRequired},
    {"desktop_session_replaced", MidtermBlockReason::sessionReplaced},
    {"desktop_update_required", MidtermBlockReason::updateRequired},
    {"desktop_not_live", MidtermBlockReason::notLive},
    {"desktop_challenge_invalid", MidtermBlockReason::challengeInvalid},
    {"desktop_proof_invalid", MidtermBlockReason::proofInvalid},
}};

} // namespace

std::optional<MidtermBlockReason> blockReasonOf(const std::exception &failure) {
    if (dynamic_cast<const UpdateRequired *>(&failure))
        return MidtermBlockReason::updateRequired;
    if (const auto *blocked = dynamic_cast<const MidtermBlocked *>(&failure))
        return blocked->reason();
    const auto *error = dynamic_cast<const ApiError *>(&failure);
    // A missing flag counts as no refusal, so an ordinary ApiError that happens to carry a reason
    // is not taken for a block.
    if (!error || error->body().desktopRequired != true || !error->body().reason)
        return std::nullopt;
    for (const auto &[reason, block] : kRefusals) {
        if (*error->body().reason == reason)
            return block;
    }
    // A refusal named outside the table gives none, so callers treat it as a plain ApiError.
    return std::nullopt;
}

} // namespace quorlan
