#include "virtual_monitor.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace quorlan::native::test {
namespace {

constexpr const char *kName = "QUORLAN-TEST-SECOND";

} // namespace

VirtualMonitor::VirtualMonitor() {
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    XRRMonitorInfo *monitor = XRRAllocateMonitor(display, 0);
    monitor->name = XInternAtom(display, kName, False);
    monitor->x = 400;
    monitor->width = 400;
    monitor->height = 600;
    monitor->mwidth = 100;
    monitor->mheight = 150;
    XRRSetMonitor(display, DefaultRootWindow(display), monitor);
    XSync(display, False);
    XFree(monitor);
    display_ = display;
}

VirtualMonitor::~VirtualMonitor() {
    auto *display = static_cast<Display *>(display_);
    if (display == nullptr)
        return;
    XRRDeleteMonitor(display, DefaultRootWindow(display), XInternAtom(display, kName, False));
    XSync(display, False);
    XCloseDisplay(display);
}

} // namespace quorlan::native::test
