// How fast the strict lockdown's guard answers another program: a window of
// another process is made active, and the clock runs until it is iconified
// again and the exam window is active once more. Twenty trials on a private
// Xvfb desktop with openbox; the median and the maximum are printed beside
// a bare X server round trip measured in the same run, the physical floor
// under any reaction, and their ratio.
#include "intruder.h"
#include "lock/lock_service.h"
#include "platform/linux/linux_lock_window_system.h"
#include "x_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace quorlan::native::bench {
namespace {

using namespace std::chrono_literals;
using test::Intruder;
using test::XDesktop;
using Clock = std::chrono::steady_clock;

constexpr int kTrials = 20;
// A window manager now and then drops an activation that comes while it
// settles the previous one; the activation is sent again after this.
constexpr auto kResendAfter = 500ms;

class NoSleepBlocker : public SleepBlocker {
public:
    void hold(bool) override {}
};

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A connection of its own that hears the other window's WM_STATE change, so
// that a trial ends only after the window really came to the front first.
class StateWatch {
public:
    explicit StateWatch(test::Window window)
        : display_(XOpenDisplay(nullptr))
        , window_(window) {
        wmState_ = XInternAtom(display_, "WM_STATE", False);
        XSelectInput(display_, window_, PropertyChangeMask);
        XSync(display_, False);
        drain();
    }
    ~StateWatch() { XCloseDisplay(display_); }
    StateWatch(const StateWatch &) = delete;
    StateWatch &operator=(const StateWatch &) = delete;

    // Changes of WM_STATE seen since the last call.
    int drain() {
        int changes = 0;
        while (XPending(display_) > 0) {
            XEvent event{};
            XNextEvent(display_, &event);
            if (event.type == PropertyNotify && event.xproperty.atom == wmState_)
                ++changes;
        }
        return changes;
    }

    // One bare request and its answer.
    Clock::duration roundTrip() {
        const Clock::time_point start = Clock::now();
        XSync(display_, False);
        return Clock::now() - start;
    }

private:
    Display *display_;
    test::Window window_;
    Atom wmState_ = None;
};

void GuardReaction(benchmark::State &state) {
    if (const auto missing = XDesktop::missingServer()) {
        state.SkipWithError(missing->c_str());
        return;
    }
    XDesktop desktop;
    LockState lockState;
    LockdownSwitches switches;
    NoSleepBlocker sleep;
    LinuxLockWindowSystem windows(switches, sleep, true, getpid());
    LockService service(
        lockState, windows, switches, [] { return Clock::now(); },
        [](bool) {
            PrecheckReport report;
            report.ok = true;
            return report;
        });

    const test::Window exam = desktop.createWindow("Quorlan", getpid(), 100, 80, 640, 480);
    service.init(exam, "bench");
    const Intruder chat({"window"});
    const test::Window other = chat.window();
    service.enter(true);
    const auto locked = [&] {
        return desktop.activeWindow() == exam && desktop.hasState(exam, "_NET_WM_STATE_FULLSCREEN");
    };
    const auto pushedBack = [&] { return locked() && desktop.isIconic(other); };
    if (other == 0 || !desktop.waitUntil(locked)) {
        state.SkipWithError("the lockdown did not settle");
        return;
    }
    StateWatch watch(other);

    std::vector<double> reactions;
    std::vector<double> floors;
    for (auto _ : state) {
        floors.push_back(milliseconds(watch.roundTrip()));
        watch.drain();
        Clock::time_point start = Clock::now();
        desktop.activate(other);
        bool cameForward = false;
        for (;;) {
            cameForward = cameForward || watch.drain() > 0;
            if (cameForward && pushedBack())
                break;
            if (Clock::now() - start > kResendAfter) {
                start = Clock::now();
                desktop.activate(other);
            }
        }
        const double reaction = milliseconds(Clock::now() - start);
        reactions.push_back(reaction);
        state.SetIterationTime(reaction / 1000);
    }
    service.exit();

    const double floor = median(floors);
    state.counters["median_ms"] = median(reactions);
    state.counters["max_ms"] = *std::max_element(reactions.begin(), reactions.end());
    state.counters["floor_ms"] = floor;
    state.counters["median_over_floor"] = floor > 0 ? median(reactions) / floor : 0;
}

BENCHMARK(GuardReaction)->Iterations(kTrials)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorlan::native::bench

BENCHMARK_MAIN();
