#pragma once

namespace quorlan::native::test {

// A second monitor on the X server of $DISPLAY (XRandR 1.5), removed again
// when the object goes. Kept apart from the tests: Xlib's macros clash with
// GoogleTest's names.
class VirtualMonitor {
public:
    VirtualMonitor();
    ~VirtualMonitor();
    VirtualMonitor(const VirtualMonitor &) = delete;
    VirtualMonitor &operator=(const VirtualMonitor &) = delete;

    bool added() const { return display_ != nullptr; }

private:
    void *display_ = nullptr;
};

} // namespace quorlan::native::test
