/*
 * Judges one key event by a single switch, keeping no state between events.
 */
#include "lock/blocked_keys.h"

namespace quorlan::native {

bool isKeyBlocked(const KeyEvent &event, bool strict) {
    switch (event.key) {
    case LockKey::kTab:
    case LockKey::kF4:
        // Plain Tab passes and Alt+Tab is blocked; Ctrl+Tab passes too, since ctrl counts for
        // Escape only.
        return event.alt;
    case LockKey::kEscape:
        return event.alt || event.ctrl;
    case LockKey::kSuperLeft:
    case LockKey::kSuperRight:
    case LockKey::kMenu:
        return true;
    case LockKey::kSpace:
        return strict && event.alt;
    case LockKey::kPrint:
    case LockKey::kBrowser:
    case LockKey::kLaunch:
        return strict;
    case LockKey::kOther:
        return false;
    }
    return false;
}

} // namespace quorlan::native
