#pragma once

namespace quorlan::sitting {

// What a runner control's drawing depends on. A disabled control never
// reports hover; the runner's controls have no pressed look.
struct PressState {
    bool hovered = false;
    bool enabled = false;
    bool focused = false;

    bool operator==(const PressState &) const = default;
};

} // namespace quorlan::sitting
