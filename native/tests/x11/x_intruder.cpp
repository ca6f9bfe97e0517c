// Another program on the test desktop: a separate X client in a process of
// its own that tries one way out of the lockdown, tells the test what it
// did on one line of its standard output, and keeps its windows until its
// standard input closes.
//
//   x_intruder window              a plain window that asks to be active
//   x_intruder popup               an override-redirect window over the screen
//   x_intruder transient EXAM      a window that names EXAM as its owner
//   x_intruder forge PID           full screen, claiming process PID
//   x_intruder iconify-grab EXAM   iconifies EXAM, then grabs the keyboard
//   x_intruder unmap EXAM          unmaps EXAM
//   x_intruder unfullscreen EXAM   takes EXAM's full-screen state away
//   x_intruder destroy EXAM        destroys EXAM
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// How long the keyboard is tried for after the exam window was iconified.
constexpr auto kGrabAttempts = 1s;
// How long a window manager may take to manage a new window (none may run).
constexpr auto kManageWait = 1s;

Display *display = nullptr;

Atom atom(const char *name) {
    return XInternAtom(display, name, False);
}

void sendToRoot(Window window, const char *type, long a, long b = 0, long c = 0, long d = 0) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    event.xclient.data.l[3] = d;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

Window makeWindow(bool overrideRedirect, bool wholeScreen) {
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = overrideRedirect ? True : False;
    attributes.background_pixel = BlackPixel(display, screen);
    const unsigned width = wholeScreen ? static_cast<unsigned>(DisplayWidth(display, screen)) : 300;
    const unsigned height =
        wholeScreen ? static_cast<unsigned>(DisplayHeight(display, screen)) : 200;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XStoreName(display, window, "Intruder");
    XClassHint classHint{const_cast<char *>("intruder"), const_cast<char *>("Intruder")};
    XSetClassHint(display, window, &classHint);
    const long pid = getpid();
    XChangeProperty(display, window, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    return window;
}

bool managed(Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    XGetWindowProperty(display, window, atom("WM_STATE"), 0, 1, False, AnyPropertyType, &type,
                       &format, &count, &after, &data);
    if (data != nullptr)
        XFree(data);
    return type != None;
}

// Mapped on top and, once a window manager took it in, made active as a
// pager would (a window manager ignores an activation that comes earlier).
void show(Window window, bool overrideRedirect) {
    XMapRaised(display, window);
    XSync(display, False);
    if (overrideRedirect)
        return;
    const auto deadline = std::chrono::steady_clock::now() + kManageWait;
    while (!managed(window) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    sendToRoot(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
    XSync(display, False);
}

void report(const std::string &line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool grabKeyboard() {
    const auto deadline = std::chrono::steady_clock::now() + kGrabAttempts;
    while (std::chrono::steady_clock::now() < deadline) {
        if (XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime) == GrabSuccess)
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

int run(const std::string &command, Window target) {
    if (command == "window") {
        const Window window = makeWindow(false, false);
        show(window, false);
        report("window " + std::to_string(window));
    } else if (command == "popup") {
        const Window window = makeWindow(true, true);
        show(window, true);
        report("window " + std::to_string(window));
    } else if (command == "transient") {
        const Window window = makeWindow(false, false);
        XSetTransientForHint(display, window, target);
        show(window, false);
        report("window " + std::to_string(window));
    } else if (command == "forge") {
        const Window window = makeWindow(false, true);
        const long pid = static_cast<long>(target);
        XChangeProperty(display, window, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&pid), 1);
        const Atom states[] = {atom("_NET_WM_STATE_FULLSCREEN"), atom("_NET_WM_STATE_ABOVE")};
        XChangeProperty(display, window, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(states), 2);
        show(window, false);
        report("window " + std::to_string(window));
    } else if (command == "iconify-grab") {
        sendToRoot(target, "WM_CHANGE_STATE", IconicState);
        XSync(display, False);
        report(grabKeyboard() ? "grabbed" : "refused");
    } else if (command == "unmap") {
        XUnmapWindow(display, target);
        XSync(display, False);
        report("done");
    } else if (command == "unfullscreen") {
        sendToRoot(target, "_NET_WM_STATE", 0, static_cast<long>(atom("_NET_WM_STATE_FULLSCREEN")),
                   0, 1);
        XSync(display, False);
        report("done");
    } else if (command == "destroy") {
        XDestroyWindow(display, target);
        XSync(display, False);
        report("done");
    } else {
        std::fprintf(stderr, "x_intruder: unknown command %s\n", command.c_str());
        return 2;
    }
    // Hold on until the test lets go.
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}

int ignoreErrors(Display *, XErrorEvent *) {
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: x_intruder COMMAND [WINDOW|PID]\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x_intruder: no display\n");
        return 1;
    }
    const Window target = argc > 2 ? std::stoul(argv[2]) : None;
    const int status = run(argv[1], target);
    XCloseDisplay(display);
    return status;
}
