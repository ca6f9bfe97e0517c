#pragma once

#include "xvfb_server.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

typedef struct _XDisplay Display;

namespace quorlan::native::test {

// An X window id (Xlib's Window), kept apart from Xlib's macros.
using Window = unsigned long;

// A private X11 desktop for one test: an Xvfb server on a free display
// number with openbox managing it, and an Xlib connection that plays the
// exam program and its neighbours. DISPLAY points at it while it lives.
class XDesktop {
public:
    // Empty when Xvfb is not installed (the caller skips).
    static std::optional<std::string> missingServer();

    XDesktop();
    ~XDesktop();
    XDesktop(const XDesktop &) = delete;
    XDesktop &operator=(const XDesktop &) = delete;

    Display *display() const { return display_; }
    int screenWidth() const;
    int screenHeight() const;

    // A managed, mapped top-level window whose _NET_WM_PID is pid; its
    // WM_CLASS class is the title.
    Window createWindow(const std::string &title, pid_t pid, int x, int y, int width, int height);

    bool hasState(Window window, const char *state);
    bool isIconic(Window window);
    Window activeWindow();
    struct Geometry {
        int x, y, width, height;
        bool operator==(const Geometry &) const = default;
    };
    Geometry geometry(Window window);
    bool hasProperty(Window window, const char *property);

    // The X server's own view: whether window is viewable, and whether
    // upper's top-level window is viewable and stacked over lower's.
    bool isViewable(Window window);
    bool stackedOver(Window upper, Window lower);
    Window inputFocus();

    // Kills the window manager as a crash would, and starts it again (ready
    // once it manages windows).
    void killWindowManager();
    void startWindowManager();

    // A second monitor beside the first, as XRandR 1.5 lets a client define.
    bool addMonitor(const char *name, int x, int y, int width, int height);

    // Asks the window manager, as a pager would, to activate window.
    void activate(Window window);
    void setState(Window window, bool add, const char *state);
    // Key presses and releases through XTest, as a keyboard would make them.
    void pressKeys(const std::vector<unsigned long> &keysyms);
    void releaseKeys(const std::vector<unsigned long> &keysyms);
    // Whether no other client holds the keyboard (taken and given back).
    bool keyboardIsFree();

    // Key events that another client sent to our windows, oldest first.
    struct SentKey {
        bool press;
        unsigned long keysym;
    };
    std::vector<SentKey> takeSentKeys();

    // Polls until done holds, for at most limit; no fixed sleeps.
    bool waitUntil(const std::function<bool()> &done,
                   std::chrono::milliseconds limit = std::chrono::seconds(5));

private:
    void start();
    // Starts openbox; answers once a probe window, returned mapped, has its
    // frame.
    Window launchWindowManager();
    // Reparented into a window manager's frame.
    bool isFramed(Window window);
    // The root's child that holds window; None when it is gone.
    Window topLevel(Window window);
    unsigned long atom(const char *name);
    // A format-32 property of at most maxItems items; empty when unset.
    std::vector<unsigned long> property(Window window, const char *name, unsigned long type,
                                        long maxItems);
    void drainEvents();

    std::optional<XvfbServer> server_;
    pid_t windowManager_ = -1;
    std::string configHome_;
    Display *display_ = nullptr;
    std::vector<SentKey> sentKeys_;
};

} // namespace quorlan::native::test
