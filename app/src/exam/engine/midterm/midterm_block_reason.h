#pragma once

#include "core/models/wire_enum.h"

#include <exception>
#include <optional>
#include <string_view>

namespace quorlan {

// Why a midterm sitting cannot go on until the student locks again or the
// desktop session is renewed. Written by member name; never sent.
enum class MidtermBlockReason {
    desktopRequired,
    sessionReplaced,
    updateRequired,
    notLive,
    challengeInvalid,
    proofInvalid,
    lockLost,
};
template <> struct WireEnum<MidtermBlockReason> {
    static constexpr std::string_view typeName = "MidtermBlockReason";
    static constexpr EnumMember<MidtermBlockReason> members[] = {
        {MidtermBlockReason::desktopRequired, "desktopRequired", "desktopRequired"},
        {MidtermBlockReason::sessionReplaced, "sessionReplaced", "sessionReplaced"},
        {MidtermBlockReason::updateRequired, "updateRequired", "updateRequired"},
        {MidtermBlockReason::notLive, "notLive", "notLive"},
        {MidtermBlockReason::challengeInvalid, "challengeInvalid", "challengeInvalid"},
        {MidtermBlockReason::proofInvalid, "proofInvalid", "proofInvalid"},
        {MidtermBlockReason::lockLost, "lockLost", "lockLost"},
    };
};

// The block reason a failure stands for: an update-required answer, a
// MidtermBlocked, or a lockdown refusal of the backend (an ApiError whose
// body says the desktop is required and names the refusal). None for
// anything else.
std::optional<MidtermBlockReason> blockReasonOf(const std::exception &failure);

} // namespace quorlan
