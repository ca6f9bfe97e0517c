#pragma once

#include "core/models/wire_enum.h"

namespace quorlan {

// How one send failed, as the owning engine is told: the connection
// (network), a retried refusal (retrying), a module whose time is not up yet
// (notExpired), a practice item set aside after too many server errors
// (parked), a refusal for good (dead), or a stop of the exam lanes (held).
enum class OutboxFailure { network, retrying, notExpired, parked, dead, held };
template <> struct WireEnum<OutboxFailure> {
    static constexpr std::string_view typeName = "OutboxFailure";
    static constexpr EnumMember<OutboxFailure> members[] = {
        {OutboxFailure::network, "network", "network"},
        {OutboxFailure::retrying, "retrying", "retrying"},
        {OutboxFailure::notExpired, "notExpired", "notExpired"},
        {OutboxFailure::parked, "parked", "parked"},
        {OutboxFailure::dead, "dead", "dead"},
        {OutboxFailure::held, "held", "held"},
    };
};

} // namespace quorlan
