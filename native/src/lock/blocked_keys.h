#pragma once

namespace quorlan::native {

// The keys a lockdown cares about, independent of the window system's codes.
// The browser and launch keys are blocked as whole groups.
enum class LockKey {
    kOther,
    kTab,
    kF4,
    kEscape,
    kSuperLeft,
    kSuperRight,
    kMenu,
    kSpace,
    kPrint,
    kBrowser,
    kLaunch,
};

// One key event: down and up events are judged alike. alt and ctrl are the
// modifiers held when the event happened.
struct KeyEvent {
    LockKey key = LockKey::kOther;
    bool alt = false;
    bool ctrl = false;
};

// Whether a lockdown swallows the event: task switching, closing the window
// and the start menu always; in a strict lockdown also the window menu,
// screenshots and the browser and launch keys.
bool isKeyBlocked(const KeyEvent &event, bool strict);

} // namespace quorlan::native
