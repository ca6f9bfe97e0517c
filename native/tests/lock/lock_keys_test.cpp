// Which key events a lockdown swallows, normal and strict, and how the X11
// keyboard's symbols map onto them.
#include "lock/blocked_keys.h"
#include "lock/key_gate.h"
#include "platform/linux/x11_keys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <vector>

namespace quorlan::native {
namespace {

// The event lists the key, then whether Alt is held, then whether Ctrl is held.
struct KeyRow {
    const char *label;
    KeyEvent event;
    bool blockedNormal;
    bool blockedStrict;
};

// Strict mode adds to the normal table and takes nothing away: each row blocked in normal mode is
// blocked in strict mode too. Alt+Space, Print, browser and launch keys are the additions. Tab,
// F4, Esc and Space depend on the modifier, so each also has a row alone that must get through.
const KeyRow kKeyRows[] = {
    {"Alt+Tab", {LockKey::kTab, true, false}, true, true},
    {"Tab alone", {LockKey::kTab, false, false}, false, false},
    {"Ctrl+Tab", {LockKey::kTab, false, true}, false, false},
    {"Alt+F4", {LockKey::kF4, true, false}, true, true},
    {"F4 alone", {LockKey::kF4, false, false}, false, false},
    {"Alt+Esc", {LockKey::kEscape, true, false}, true, true},
    {"Ctrl+Esc", {LockKey::kEscape, false, true}, true, true},
    {"Esc alone", {LockKey::kEscape, false, false}, false, false},
    {"left Super", {LockKey::kSuperLeft, false, false}, true, true},
    {"right Super", {LockKey::kSuperRight, false, false}, true, true},
    {"Menu", {LockKey::kMenu, false, false}, true, true},
    {"Alt+Space", {LockKey::kSpace, true, false}, false, true},
    {"Space alone", {LockKey::kSpace, false, false}, false, false},
    {"Print", {LockKey::kPrint, false, false}, false, true},
    {"browser key", {LockKey::kBrowser, false, false}, false, true},
    {"launch key", {LockKey::kLaunch, false, false}, false, true},
    {"a letter with Alt", {LockKey::kOther, true, true}, false, false},
};

TEST(BlockedKeys, NormalAndStrictTables) {
    for (const KeyRow &row : kKeyRows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(isKeyBlocked(row.event, false), row.blockedNormal);
        EXPECT_EQ(isKeyBlocked(row.event, true), row.blockedStrict);
    }
}

// A press and its release, one physical key each, in the order typed.
struct GateStep {
    // Names the physical key, so a release can be matched to its press even when the modifiers
    // changed in between.
    std::uint8_t keycode;
    bool press;
    // Carries the modifiers as they are at this step; a press with Alt and its release without it
    // are two different events for one key.
    KeyEvent event;
    // What the gate must answer: true lets the event through, false swallows it.
    bool passes;
};

struct GateRow {
    const char *label;
    bool strict;
    std::vector<GateStep> steps;
};

constexpr std::uint8_t kTabKey = 23;
constexpr std::uint8_t kF4Key = 70;
constexpr std::uint8_t kSpaceKey = 65;
constexpr std::uint8_t kEscKey = 9;

// A release gets the same answer as its press, whatever the modifiers are by then. Alt+Tab is
// swallowed on the press, so Tab's release is swallowed even with Alt already up; Tab pressed
// alone passes, so its release passes even with Alt now down. The memory ends with the release: in
// the row that presses Tab twice, the second press has no Alt and goes through.
const GateRow kGateRows[] = {
    {"Alt+Tab released in order",
     false,
     {{kTabKey, true, {LockKey::kTab, true, false}, false},
      {kTabKey, false, {LockKey::kTab, true, false}, false}}},
    // Mended: with Alt let go first, the release of Tab, F4, Space or Esc
    // reached the exam window without its press.
    {"Alt released before Tab",
     false,
     {{kTabKey, true, {LockKey::kTab, true, false}, false},
      {kTabKey, false, {LockKey::kTab, false, false}, false}}},
    {"Alt released before F4",
     false,
     {{kF4Key, true, {LockKey::kF4, true, false}, false},
      {kF4Key, false, {LockKey::kF4, false, false}, false}}},
    {"Alt released before Space, strict",
     true,
     {{kSpaceKey, true, {LockKey::kSpace, true, false}, false},
      {kSpaceKey, false, {LockKey::kSpace, false, false}, false}}},
    {"Alt released before Esc",
     false,
     {{kEscKey, true, {LockKey::kEscape, true, false}, false},
      {kEscKey, false, {LockKey::kEscape, false, false}, false}}},
    {"Tab pressed alone, Alt down before its release: let go too",
     false,
     {{kTabKey, true, {LockKey::kTab, false, false}, true},
      {kTabKey, false, {LockKey::kTab, true, false}, true}}},
    {"a swallowed key is judged anew on its next press",
     false,
     {{kTabKey, true, {LockKey::kTab, true, false}, false},
      {kTabKey, false, {LockKey::kTab, false, false}, false},
      {kTabKey, true, {LockKey::kTab, false, false}, true},
      {kTabKey, false, {LockKey::kTab, false, false}, true}}},
    {"a release without a press passes",
     false,
     {{kTabKey, false, {LockKey::kTab, true, false}, true}}},
};

TEST(KeyGate, ReleasesFollowTheirPress) {
    for (const GateRow &row : kGateRows) {
        SCOPED_TRACE(row.label);
        // The gate carries what it swallowed from one step to the next, so a row needs one gate
        // for all its steps and the next row needs a new one.
        KeyGate gate;
        for (const GateStep &step : row.steps)
            EXPECT_EQ(gate.pass(step.keycode, step.press, step.event, row.strict), step.passes);
    }
}

// Several symbols may stand for one key. Shift+Tab arrives as XK_ISO_Left_Tab and Alt+Print
// commonly as XK_Sys_Req, so without those two rows a modifier would be enough to slip past the
// table. Alt itself and F5 map to kOther, the key that the tables above let through.
TEST(BlockedKeys, KeysymsMapToLockKeys) {
    const struct {
        std::uint32_t keysym;
        LockKey key;
    } rows[] = {
        {XK_Tab, LockKey::kTab},
        {XK_ISO_Left_Tab, LockKey::kTab},
        {XK_F4, LockKey::kF4},
        {XK_Escape, LockKey::kEscape},
        {XK_Super_L, LockKey::kSuperLeft},
        {XK_Super_R, LockKey::kSuperRight},
        {XK_Menu, LockKey::kMenu},
        {XK_space, LockKey::kSpace},
        {XK_Print, LockKey::kPrint},
        {XK_Sys_Req, LockKey::kPrint},
        {XF86XK_Back, LockKey::kBrowser},
        {XF86XK_HomePage, LockKey::kBrowser},
        {XF86XK_Mail, LockKey::kLaunch},
        {XF86XK_Calculator, LockKey::kLaunch},
        {XK_a, LockKey::kOther},
        {XK_Alt_L, LockKey::kOther},
        {XK_F5, LockKey::kOther},
    };
    for (const auto &row : rows) {
        // The trace prints the symbol as a decimal number, to be looked up in the X11 headers.
        SCOPED_TRACE(row.keysym);
        EXPECT_EQ(lockKeyFromKeysym(row.keysym), row.key);
    }
}

} // namespace
} // namespace quorlan::native
