#pragma once

#include "lock/blocked_keys.h"

#include <bitset>
#include <cstdint>

namespace quorlan::native {

// Judges a lockdown's key events one physical key at a time. A press is
// judged by the key table; its release follows the press, whatever the
// modifiers are by then: a blocked key's release is swallowed with its press
// even when Alt went up first, and a key that was let through is let go too.
class KeyGate {
public:
    // Whether the event reaches the exam window. keycode names the physical
    // key, so that a release is matched with its press.
    bool pass(std::uint8_t keycode, bool press, const KeyEvent &event, bool strict);
    // Forgets every press (a new lockdown starts with no keys held).
    void reset() { swallowed_.reset(); }

private:
    std::bitset<256> swallowed_;
};

} // namespace quorlan::native
