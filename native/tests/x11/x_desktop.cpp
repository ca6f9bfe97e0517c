/*
 * Runs a private Xvfb server with openbox and talks to both over one Xlib connection, so that a
 * test can make windows, press keys and read back what happened. Requests to the window manager go
 * out as client messages to the root window and are carried out later, so a change is seen by
 * polling with waitUntil, not on return. Each poll also empties the event queue, which is where
 * keys sent by other clients are gathered for takeSentKeys. X errors are swallowed, so a query
 * about a vanished window ends in a failed or empty answer.
 */
#include "x_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char **environ;

namespace quorlan::native::test {
namespace {

using namespace std::chrono_literals;

// The list must not be empty: its first entry is the program's path, and PATH is not searched. The
// child inherits environ as it is now, so variables meant for it are set before the call.
pid_t spawn(const std::vector<std::string> &arguments) {
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, arguments[0].c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    return pid;
}

// Blocks until the child has ended and is reaped. The guard matters because kill treats 0 as the
// caller's process group and -1 as every process it may signal.
void stop(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Xlib's default handler ends the process on an error such as BadWindow, which a query about a
// just destroyed window can raise.
int ignoreErrors(Display *, XErrorEvent *) {
    return 0;
}

} // namespace

// Looks for Xvfb alone; a missing openbox makes the constructor throw instead.
std::optional<std::string> XDesktop::missingServer() {
    if (!findProgram("Xvfb"))
        return "Xvfb is not installed: the X11 lockdown tests need it (scripts/setup.sh installs "
               "it)";
    return std::nullopt;
}

// The destructor does not run when a constructor throws, so a window manager already started is
// stopped here.
XDesktop::XDesktop() {
    try {
        start();
    } catch (...) {
        stop(windowManager_);
        throw;
    }
}

void XDesktop::start() {
    server_.emplace("1280x800");
    if (server_->display().empty())
        throw std::runtime_error("Xvfb did not start");
    // Set before XOpenDisplay(nullptr), which reads it, and before openbox is spawned and inherits
    // it.
    setenv("DISPLAY", server_->display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_SESSION_TYPE");

    XSetErrorHandler(ignoreErrors);
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr)
        throw std::runtime_error("cannot open the Xvfb display");

    const Window probe = launchWindowManager();
    // The first synthetic key switches the server's keymap to the XTest
    // keyboard, and openbox then takes its key bindings again. A request
    // answered after that shows the bindings are back in place.
    pressKeys({XK_Shift_L});
    releaseKeys({XK_Shift_L});
    activate(probe);
    if (!waitUntil([&] { return activeWindow() == probe; }, 10s))
        throw std::runtime_error("openbox does not answer");
    XDestroyWindow(display_, probe);
    XSync(display_, False);
}

// For use after killWindowManager: a launch overwrites windowManager_, and a process still running
// under the old id would no longer be stopped.
void XDesktop::startWindowManager() {
    const Window probe = launchWindowManager();
    XDestroyWindow(display_, probe);
    XSync(display_, False);
}

Window XDesktop::launchWindowManager() {
    const std::optional<std::string> openbox = findProgram("openbox");
    if (!openbox)
        throw std::runtime_error("openbox is not installed (scripts/setup.sh installs it)");
    // A configuration home of its own, so that no user setting changes the
    // window manager's defaults.
    if (configHome_.empty()) {
        // mkdtemp writes the final name into this array, so it cannot be a string literal. The
        // folder is kept in configHome_ and used again on a restart.
        char folder[] = "/tmp/quorlan-openbox-XXXXXX";
        configHome_ = mkdtemp(folder);
    }
    setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
    // The id is stored before the wait below, so that a timeout during construction still leaves
    // it for the constructor's cleanup.
    windowManager_ = spawn({*openbox, "--sm-disable"});
    // openbox names itself before it manages windows: it is ready once a
    // probe window gets a frame.
    const Window probe =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(display_, probe);
    XFlush(display_);
    if (!waitUntil([&] { return isFramed(probe); }, 10s))
        throw std::runtime_error("openbox did not start");
    return probe;
}

void XDesktop::killWindowManager() {
    if (windowManager_ <= 0)
        return;
    kill(windowManager_, SIGKILL);
    waitpid(windowManager_, nullptr, 0);
    // Forgets the reaped id, which the system may give to another process, so that the destructor
    // does not signal it.
    windowManager_ = -1;
    // Its windows go with its connection; once its check window is gone the
    // desktop has no window manager.
    const std::vector<unsigned long> check =
        property(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
    // A killed process leaves the root's property behind, so the window it names is watched
    // instead: the attribute query returns 0 once that window is gone. After the default limit the
    // method returns all the same.
    if (!check.empty())
        waitUntil([&] {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(display_, check[0], &attributes) == 0;
        });
}

// Climbs from parent to parent until the next one is the root. For a client inside a frame, the
// first pass moves to the frame and the second finds the root above it and returns the frame. The
// cap of 16 steps ends the walk if the tree is deeper.
Window XDesktop::topLevel(Window window) {
    for (int depth = 0; depth < 16; ++depth) {
        Window rootWindow = None;
        Window parent = None;
        Window *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, window, &rootWindow, &parent, &children, &count) == 0)
            return None;
        if (children != nullptr)
            XFree(children);
        if (parent == rootWindow || parent == None)
            return window;
        window = parent;
    }
    return None;
}

bool XDesktop::isViewable(Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// Compares positions in the root's child list. With children {A, B, C}, C over A is 2 > 0 and
// holds; a lower window missing from the list stays at -1 and gives false, as do two windows under
// the same top-level, whose positions are equal.
bool XDesktop::stackedOver(Window upper, Window lower) {
    const Window upperTop = topLevel(upper);
    const Window lowerTop = topLevel(lower);
    if (upperTop == None || lowerTop == None || !isViewable(upperTop) || !isViewable(upper))
        return false;
    Window rootWindow = None;
    Window parent = None;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &rootWindow, &parent, &children,
                   &count) == 0)
        return false;
    // Bottom first.
    int upperAt = -1;
    int lowerAt = -1;
    for (unsigned int i = 0; i < count; ++i) {
        if (children[i] == upperTop)
            upperAt = static_cast<int>(i);
        if (children[i] == lowerTop)
            lowerAt = static_cast<int>(i);
    }
    if (children != nullptr)
        XFree(children);
    return upperAt > lowerAt && lowerAt >= 0;
}

// The answer may also be None or PointerRoot, which are not window ids.
Window XDesktop::inputFocus() {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
}

// openbox is stopped before its configuration folder is removed. The server is a member and is
// destroyed after this body, so it outlasts both the connection and openbox.
XDesktop::~XDesktop() {
    if (display_ != nullptr)
        XCloseDisplay(display_);
    stop(windowManager_);
    if (!configHome_.empty())
        std::filesystem::remove_all(configHome_);
}

int XDesktop::screenWidth() const {
    return DisplayWidth(display_, DefaultScreen(display_));
}
int XDesktop::screenHeight() const {
    return DisplayHeight(display_, DefaultScreen(display_));
}

// False lets the server create a name it does not know yet.
unsigned long XDesktop::atom(const char *name) {
    return XInternAtom(display_, name, False);
}

// Title, class, process id and size hints are set before mapping, so the window manager finds them
// when it takes the window in. The wait's result is dropped: without a window manager the window
// is still returned, after the default limit.
Window XDesktop::createWindow(const std::string &title, pid_t pid, int x, int y, int width,
                              int height) {
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y,
                                              static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, 0, 0xffffff);
    XStoreName(display_, window, title.c_str());
    XClassHint classHint{const_cast<char *>("app"), const_cast<char *>(title.c_str())};
    XSetClassHint(display_, window, &classHint);
    // Xlib reads format-32 data as an array of long, even where long has 64 bits, so a pid_t
    // cannot be passed directly.
    const long pidValue = pid;
    XChangeProperty(display_, window, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pidValue), 1);
    XSizeHints hints{};
    // Marks position and size as chosen by the user, which asks the window manager to keep them
    // rather than place the window itself.
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints(display_, window, &hints);
    XSelectInput(display_, window, StructureNotifyMask);
    XMapWindow(display_, window);
    XFlush(display_);
    waitUntil([&] {
        const std::vector<unsigned long> clients =
            property(DefaultRootWindow(display_), "_NET_CLIENT_LIST", XA_WINDOW, 1024);
        const bool listed = std::ranges::find(clients, window) != clients.end();
        return listed && isFramed(window);
    });
    return window;
}

// A new window is a child of the root; a different parent means that it was reparented.
bool XDesktop::isFramed(Window window) {
    Window rootWindow = None;
    Window parent = None;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, window, &rootWindow, &parent, &children, &count) == 0)
        return false;
    if (children != nullptr)
        XFree(children);
    return parent != None && parent != rootWindow;
}

bool XDesktop::hasProperty(Window window, const char *property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    // The call also succeeds for a property that is not set, and then reports the type None. One
    // unit is enough, since the value is ignored.
    const bool found =
        XGetWindowProperty(display_, window, atom(property), 0, 1, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        type != None;
    if (data != nullptr)
        XFree(data);
    return found;
}

bool XDesktop::hasState(Window window, const char *state) {
    const std::vector<unsigned long> states = property(window, "_NET_WM_STATE", XA_ATOM, 64);
    return std::ranges::find(states, atom(state)) != states.end();
}

// WM_STATE is also the property's type, and its first item is the state. A window without it
// counts as not iconic.
bool XDesktop::isIconic(Window window) {
    const std::vector<unsigned long> state = property(window, "WM_STATE", atom("WM_STATE"), 2);
    return !state.empty() && static_cast<long>(state[0]) == IconicState;
}

Window XDesktop::activeWindow() {
    const std::vector<unsigned long> active =
        property(DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW, 1);
    return active.size() == 1 ? active[0] : None;
}

std::vector<unsigned long> XDesktop::property(Window window, const char *name, unsigned long type,
                                              long maxItems) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display_, window, atom(name), 0, maxItems, False, type, &actualType,
                           &format, &count, &after, &data) == Success &&
        data != nullptr) {
        // Xlib hands format-32 items over as longs.
        const auto *values = reinterpret_cast<const unsigned long *>(data);
        // Other formats pack their items more tightly, so reading count longs from them would run
        // past the buffer.
        if (format == 32)
            items.assign(values, values + count);
        XFree(data);
    }
    return items;
}

XDesktop::Geometry XDesktop::geometry(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = None;
    // The attributes give a position relative to the parent, which is the frame for a managed
    // window. Translating the window's own origin gives root coordinates: 1 across and 20 down
    // inside a frame at (100, 80) becomes (101, 100).
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

bool XDesktop::addMonitor(const char *name, int x, int y, int width, int height) {
    XRRMonitorInfo monitor{};
    monitor.name = atom(name);
    monitor.x = x;
    monitor.y = y;
    monitor.width = width;
    monitor.height = height;
    // Millimetres, at four pixels each: a width of 1280 becomes 320.
    monitor.mwidth = width / 4;
    monitor.mheight = height / 4;
    monitor.noutput = 0;
    XRRSetMonitor(display_, DefaultRootWindow(display_), &monitor);
    XSync(display_, False);
    int count = 0;
    XRRMonitorInfo *monitors = XRRGetMonitors(display_, DefaultRootWindow(display_), True, &count);
    if (monitors != nullptr)
        XRRFreeMonitors(monitors);
    // XRRSetMonitor returns nothing, so success is read from the list: the new monitor must stand
    // beside at least one other.
    return count >= 2;
}

void XDesktop::activate(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    // Source 2 stands for a pager; window managers may refuse an application's own request so as
    // not to let it steal the focus.
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display_);
}

// The message carries the action, the state's atom, an empty second state and source 1, an
// application. Adding full screen thus sends {1, atom, 0, 1}.
void XDesktop::setState(Window window, bool add, const char *state) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = add ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(atom(state));
    event.xclient.data.l[3] = 1;
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display_);
}

// Keys go down in list order and stay down until releaseKeys, so modifiers come first: {XK_Alt_L,
// XK_Tab} holds a chord. XSync returns once the server has processed them.
void XDesktop::pressKeys(const std::vector<unsigned long> &keysyms) {
    for (const unsigned long keysym : keysyms)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), True, CurrentTime);
    XSync(display_, False);
}

void XDesktop::releaseKeys(const std::vector<unsigned long> &keysyms) {
    for (const unsigned long keysym : keysyms)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), False, CurrentTime);
    XSync(display_, False);
}

bool XDesktop::keyboardIsFree() {
    const int status = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    if (status == GrabSuccess)
        XUngrabKeyboard(display_, CurrentTime);
    // Makes sure the release has reached the server, so that a grab another client tries next is
    // not refused because of this one.
    XSync(display_, False);
    return status == GrabSuccess;
}

void XDesktop::drainEvents() {
    while (XPending(display_) > 0) {
        XEvent event{};
        XNextEvent(display_, &event);
        // send_event is set on events made with XSendEvent and not on those from XTest, so keys
        // pressed by pressKeys are left out. Index 0 gives the unshifted symbol, and other events
        // are discarded.
        if ((event.type == KeyPress || event.type == KeyRelease) && event.xkey.send_event)
            sentKeys_.push_back({event.type == KeyPress, XLookupKeysym(&event.xkey, 0)});
    }
}

std::vector<XDesktop::SentKey> XDesktop::takeSentKeys() {
    drainEvents();
    return std::exchange(sentKeys_, {});
}

// The condition is tested before the deadline, so it runs at least once even with a limit of zero.
// With 25 ms and an instant test, tries fall at about 0, 10, 20 and 30 ms, and the last one gives
// up.
bool XDesktop::waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        drainEvents();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
}

} // namespace quorlan::native::test
