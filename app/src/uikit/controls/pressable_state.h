#pragma once

namespace quorlan {

// What a pressable control draws from. Hovered, pressed and focused are
// always false while the control is disabled.
struct PressableState {
    bool enabled = false;
    bool hovered = false;
    bool pressed = false;
    bool focused = false; // has focus while focus highlights show (keyboard use)

    bool operator==(const PressableState &) const = default;
};

} // namespace quorlan
