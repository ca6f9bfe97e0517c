/*
 * Turns a hold request into two independent blocks: a file descriptor from logind and a suspended
 * X11 screen saver. Failing to take one does not stop the other from being tried, and release
 * undoes whichever were taken. The mutex in hold keeps two callers from switching the state at
 * once.
 */
#include "platform/linux/sleep_blocker.h"

#include "platform/linux/xcb_connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace quorlan::native {
namespace {

// logind answers at once or not at all; the window thread must not hang on it.
constexpr std::uint64_t kLogindTimeoutUsec = 1'000'000;

} // namespace

DesktopSleepBlocker::~DesktopSleepBlocker() {
    release();
}

void DesktopSleepBlocker::hold(bool on) {
    std::lock_guard lock(mutex_);
    if (on == held_)
        return;
    // Records the request, not its success: a part that could not be taken is not tried again
    // until a hold(false) and a new hold(true).
    held_ = on;
    if (on) {
        takeInhibitor();
        suspendScreenSaver();
    } else {
        release();
    }
}

void DesktopSleepBlocker::takeInhibitor() {
    sd_bus *bus = nullptr;
    if (sd_bus_open_system(&bus) < 0)
        return;
    sd_bus_message *call = nullptr;
    sd_bus_message *reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int fd = -1;
    // The descriptor read from the reply belongs to the message and closes with it, so a duplicate
    // is kept, marked to close on exec.
    if (sd_bus_message_new_method_call(bus, &call, "org.freedesktop.login1",
                                       "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                       "Inhibit") >= 0 &&
        sd_bus_message_append(call, "ssss", "sleep:idle", "Quorlan", "An exam is in progress",
                              "block") >= 0 &&
        sd_bus_call(bus, call, kLogindTimeoutUsec, &error, &reply) >= 0 &&
        sd_bus_message_read(reply, "h", &fd) >= 0)
        inhibitor_ = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    sd_bus_flush_close_unref(bus);
}

void DesktopSleepBlocker::suspendScreenSaver() {
    if (!isX11Session())
        return;
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr)
        return;
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display_, &eventBase, &errorBase)) {
        XCloseDisplay(display_);
        display_ = nullptr;
        return;
    }
    XScreenSaverSuspend(display_, True);
    // Xlib buffers requests, so without the flush the suspension could sit unsent.
    XFlush(display_);
}

void DesktopSleepBlocker::release() {
    if (inhibitor_ >= 0) {
        // logind ends the inhibitor once its descriptor is closed.
        close(inhibitor_);
        inhibitor_ = -1;
    }
    // Closing the connection ends the suspension too; saying so first lets
    // the server act at once.
    if (display_ != nullptr) {
        XScreenSaverSuspend(display_, False);
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

} // namespace quorlan::native
