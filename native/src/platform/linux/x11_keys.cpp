/*
 * Turns key codes from the X server into the lockdown's key kinds in two steps: KeyboardMap finds
 * a keycode's unshifted keysym in a table copied from the server, and lockKeyFromKeysym sorts that
 * keysym. Until load has succeeded once, each lookup gives 0, which sorts as kOther.
 */
#include "platform/linux/x11_keys.h"

#include "platform/linux/xcb_connection.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

namespace quorlan::native {

LockKey lockKeyFromKeysym(std::uint32_t keysym) {
    switch (keysym) {
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return LockKey::kTab;
    case XK_F4:
        return LockKey::kF4;
    case XK_Escape:
        return LockKey::kEscape;
    case XK_Super_L:
        return LockKey::kSuperLeft;
    case XK_Super_R:
        return LockKey::kSuperRight;
    case XK_Menu:
        return LockKey::kMenu;
    case XK_space:
        return LockKey::kSpace;
    case XK_Print:
    case XK_Sys_Req:
        return LockKey::kPrint;
    case XF86XK_Back:
    case XF86XK_Forward:
    case XF86XK_Refresh:
    case XF86XK_Stop:
    case XF86XK_Search:
    case XF86XK_Favorites:
    case XF86XK_HomePage:
        return LockKey::kBrowser;
    case XF86XK_Mail:
    case XF86XK_AudioMedia:
    case XF86XK_MyComputer:
    case XF86XK_Launch0:
    case XF86XK_Calculator:
    case XF86XK_Launch1:
        return LockKey::kLaunch;
    default:
        return LockKey::kOther;
    }
}

void KeyboardMap::load(xcb_connection_t *connection) {
    const xcb_setup_t *setup = xcb_get_setup(connection);
    // Both ends are included: keycodes 8 to 255 make 248.
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    const auto reply = xcbReply(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr));
    // A failed reply leaves the previous table in use.
    if (!reply)
        return;
    minKeycode_ = setup->min_keycode;
    perKeycode_ = reply->keysyms_per_keycode;
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply.get());
    keysyms_.assign(xcb_get_keyboard_mapping_keysyms(reply.get()),
                    xcb_get_keyboard_mapping_keysyms(reply.get()) + length);
}

std::uint32_t KeyboardMap::baseKeysym(xcb_keycode_t keycode) const {
    if (keycode < minKeycode_ || perKeycode_ == 0)
        return 0;
    // Each keycode has a row of perKeycode_ keysyms, the unshifted one first. With a lowest
    // keycode of 8 and 7 keysyms per row, keycode 23 starts at (23 - 8) * 7 = 105.
    const std::size_t index = static_cast<std::size_t>(keycode - minKeycode_) * perKeycode_;
    return index < keysyms_.size() ? keysyms_[index] : 0;
}

} // namespace quorlan::native
