#pragma once

// The program's channels to the application: their names, methods and
// argument keys, one definition for both ends (the program in runner/, the
// application in app/src/channels). Calls toward the application await no
// answer; the application's calls are answered by the program.
namespace quorlan::channel_contract {

// Links to open and second starts.
namespace launch {
inline constexpr char kChannel[] = "quorlan/launch";
// Application to program: the queued links as a list of texts; the first
// call marks the application ready, after which links are sent at once.
inline constexpr char kTakePending[] = "takePending";
// Application to program: bring the window forward.
inline constexpr char kFocusWindow[] = "focusWindow";
// Program to application: one link, as {kUrl: link}.
inline constexpr char kOpen[] = "open";
inline constexpr char kUrl[] = "url";
// Program to application: one link as a plain text (the older form).
inline constexpr char kLink[] = "link";
// Program to application: a second start without a link.
inline constexpr char kActivate[] = "activate";
} // namespace launch

// Program to application only: one call per event, the method being the
// event's name, with the instant it was sent.
namespace power {
inline constexpr char kChannel[] = "quorlan/power";
inline constexpr char kSuspending[] = "suspending";
inline constexpr char kResumed[] = "resumed";
inline constexpr char kResumedByUser[] = "resumedByUser";
inline constexpr char kPowerStatus[] = "powerStatus";
inline constexpr char kTimeChanged[] = "timeChanged";
inline constexpr char kDisplayChanged[] = "displayChanged";
// Arguments: the event's name again, the wall clock in ms since 1970 UTC
// and the ms since the system started; with kDisplayChanged also the
// primary display's size in device pixels.
inline constexpr char kEvent[] = "event";
inline constexpr char kWallClockMs[] = "wallClockMs";
inline constexpr char kTickMs[] = "tickMs";
inline constexpr char kWidth[] = "width";
inline constexpr char kHeight[] = "height";
} // namespace power

// The program's window.
namespace window {
inline constexpr char kChannel[] = "quorlan/window";
// Application to program: {kOn: bool}.
inline constexpr char kSetFullscreen[] = "setFullscreen";
inline constexpr char kOn[] = "on";
// Application to program: {kX, kY, kWidth, kHeight, kMaximized}.
inline constexpr char kRestorePlacement[] = "restorePlacement";
// Program to application, with the same keys.
inline constexpr char kPlacementChanged[] = "placementChanged";
inline constexpr char kX[] = "x";
inline constexpr char kY[] = "y";
inline constexpr char kWidth[] = "width";
inline constexpr char kHeight[] = "height";
inline constexpr char kMaximized[] = "maximized";
} // namespace window

} // namespace quorlan::channel_contract
