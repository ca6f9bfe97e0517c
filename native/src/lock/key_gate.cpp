#include "lock/key_gate.h"

namespace quorlan::native {

bool KeyGate::pass(std::uint8_t keycode, bool press, const KeyEvent &event, bool strict) {
    if (!press) {
        const bool swallowed = swallowed_.test(keycode);
        swallowed_.reset(keycode);
        return !swallowed;
    }
    // A held key repeats its press: each repeat is judged like the first.
    const bool blocked = isKeyBlocked(event, strict);
    swallowed_.set(keycode, blocked);
    return !blocked;
}

} // namespace quorlan::native
