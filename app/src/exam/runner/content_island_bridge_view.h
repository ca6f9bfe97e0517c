#pragma once

#include "island_messages.h"

#include <optional>

namespace quorlan::sitting {

// The view settings the content page applies: zoom, the passage split, the
// two marking modes, whether input is locked and the width kept free for
// the calculator panel (logical pixels).
struct BridgeView {
    double zoom = 1.0;
    double split = 0.5;
    bool highlighterOn = false;
    bool eliminatorOn = false;
    bool inputLocked = false;
    double calcReservePx = 0;

    BridgeView withSplit(double value) const;
    BridgeView withEliminatorOn(bool value) const;

    bool operator==(const BridgeView &) const = default;
};

// "view.set" with each field of `next` that differs from `previous`; none
// when they are equal.
std::optional<island::ViewSetMessage> viewSetBetween(const BridgeView &previous,
                                                     const BridgeView &next);

} // namespace quorlan::sitting
