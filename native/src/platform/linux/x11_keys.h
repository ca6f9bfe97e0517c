#pragma once

#include "lock/blocked_keys.h"

#include <cstdint>
#include <vector>
#include <xcb/xcb.h>

namespace quorlan::native {

// The lockdown key a keysym stands for (kOther for every key it ignores).
LockKey lockKeyFromKeysym(std::uint32_t keysym);

// The server's keycode to keysym table, read again when the keyboard
// mapping changes. A key is judged by its unshifted symbol, so Shift+Tab is
// still Tab.
class KeyboardMap {
public:
    void load(xcb_connection_t *connection);
    std::uint32_t baseKeysym(xcb_keycode_t keycode) const;

private:
    xcb_keycode_t minKeycode_ = 0;
    std::uint8_t perKeycode_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
};

} // namespace quorlan::native
