/*
 * Carries calls both ways between the host and the application over three method channels.
 * Incoming launch and window calls enter through the lambdas set in the constructor, are told
 * apart by method name, and get one answer in each branch. Links, activations, power events and
 * placement changes go out as plain calls. The launch queue decides whether a link is sent at once
 * or waits to be taken, and fullscreen_ carries the window's state from one window call to the
 * next.
 */
#include "runner_channels.h"

#include "launch_queue.h"
#include "runner_window.h"

#include <cmath>
#include <ctime>
#include <quorlan_runner/channel_contract.h>

namespace quorlan::runner {

namespace {

namespace launch = channel_contract::launch;
namespace power = channel_contract::power;
namespace window = channel_contract::window;

// Cuts to whole milliseconds: 1 s and 999999999 ns give 1 * 1000 + 999 = 1999.
std::int64_t clockMs(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// A number argument as a double: doubles as they are, 32- and 64-bit
// integers converted; anything else or a missing key is none.
std::optional<double> numberArgument(const qn::EncodableValue &arguments, std::string_view key) {
    const qn::EncodableValue *value = arguments.find(key);
    if (!value)
        return std::nullopt;
    if (const auto *d = value->getIf<double>())
        return *d;
    if (const auto *i = value->getIf<std::int32_t>())
        return static_cast<double>(*i);
    if (const auto *l = value->getIf<std::int64_t>())
        return static_cast<double>(*l);
    return std::nullopt;
}

// A missing key and a value of another type both read as false, so a caller cannot tell them from
// an explicit false.
bool isTrue(const qn::EncodableValue &arguments, std::string_view key) {
    const qn::EncodableValue *value = arguments.find(key);
    const bool *flag = value ? value->getIf<bool>() : nullptr;
    return flag && *flag;
}

// Rounds halves away from zero; none when the result does not fit a
// coordinate.
std::optional<int> coordinate(double value) {
    // 2.5 becomes 3 and -2.5 becomes -3. The range test must come before the cast, because
    // converting a double outside int's range is undefined; NaN and the infinities already fail
    // isfinite.
    const double rounded = std::round(value);
    if (!std::isfinite(rounded) || rounded < INT32_MIN || rounded > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(rounded);
}

} // namespace

PowerStamp systemPowerStamp() {
    // CLOCK_BOOTTIME goes on counting through sleep and does not move when the wall clock is set,
    // so the difference of two ticks is real elapsed time even where the wall clock jumped.
    return {clockMs(CLOCK_REALTIME), clockMs(CLOCK_BOOTTIME)};
}

RunnerChannels::RunnerChannels(qn::BinaryMessenger &messenger, RunnerWindow &window,
                               LaunchQueue &queue, PowerStampSource stamp)
    : window_(window)
    , queue_(queue)
    , stamp_(std::move(stamp))
    , launch_(std::make_unique<qn::MethodChannel>(messenger, launch::kChannel))
    , power_(std::make_unique<qn::MethodChannel>(messenger, power::kChannel))
    , windowChannel_(std::make_unique<qn::MethodChannel>(messenger, window::kChannel)) {
    // Both handlers capture this, and the window and queue are held by reference, so those two
    // must outlive this object. The power channel gets no handler because it only sends.
    launch_->setMethodCallHandler(
        [this](qn::MethodCall call, std::unique_ptr<qn::MethodResult> result) {
            handleLaunchCall(call, *result);
        });
    windowChannel_->setMethodCallHandler(
        [this](qn::MethodCall call, std::unique_ptr<qn::MethodResult> result) {
            handleWindowCall(call, *result);
        });
}

RunnerChannels::~RunnerChannels() {
    // Left to themselves the members would go in reverse order of declaration, the window channel
    // first; the explicit resets set the order.
    launch_.reset();
    power_.reset();
    windowChannel_.reset();
}

void RunnerChannels::deliverLaunchLink(std::string link) {
    if (queue_.isApplicationReady()) {
        launch_->invokeMethod(launch::kOpen, qn::EncodableMap{{launch::kUrl, std::move(link)}});
        return;
    }
    queue_.queue(std::move(link));
}

void RunnerChannels::handOver(const LaunchCopyData &data) {
    if (!data.valid)
        return;
    if (data.activation) {
        // Before the application is ready an activation is not remembered.
        if (queue_.isApplicationReady())
            launch_->invokeMethod(launch::kActivate);
    } else {
        deliverLaunchLink(data.link);
    }
    // Reached for links and activations alike, even when the link was only queued or the
    // activation was dropped.
    window_.focusWindow();
}

void RunnerChannels::sendPowerEvent(const std::string &name, std::optional<QSize> displaySize) {
    const PowerStamp stamp = stamp_();
    // The event name travels twice, as the method name and as an argument. Both clock values come
    // from the single stamp taken above.
    qn::EncodableMap arguments{{power::kEvent, name},
                               {power::kWallClockMs, stamp.wallClockMs},
                               {power::kTickMs, stamp.tickMs}};
    if (displaySize) {
        arguments.emplace(power::kWidth, std::int32_t{displaySize->width()});
        arguments.emplace(power::kHeight, std::int32_t{displaySize->height()});
    }
    power_->invokeMethod(name, std::move(arguments));
}

void RunnerChannels::sendPlacementChanged(const NormalPlacement &placement) {
    // Sent as doubles, which numberArgument() accepts, so the application can hand the same values
    // back to restorePlacement.
    const QRect &r = placement.rect;
    windowChannel_->invokeMethod(window::kPlacementChanged,
                                 qn::EncodableMap{{window::kX, double(r.x())},
                                                  {window::kY, double(r.y())},
                                                  {window::kWidth, double(r.width())},
                                                  {window::kHeight, double(r.height())},
                                                  {window::kMaximized, placement.maximized}});
}

void RunnerChannels::handleLaunchCall(const qn::MethodCall &call, qn::MethodResult &result) {
    if (call.method == launch::kTakePending) {
        qn::EncodableList links;
        for (std::string &link : queue_.takePending())
            links.emplace_back(std::move(link));
        result.success(std::move(links));
    } else if (call.method == launch::kFocusWindow) {
        window_.focusWindow();
        result.success(true);
    } else {
        result.notImplemented();
    }
}

void RunnerChannels::handleWindowCall(const qn::MethodCall &call, qn::MethodResult &result) {
    if (call.method == window::kSetFullscreen) {
        if (isTrue(call.arguments, window::kOn)) {
            // When already in full screen the window is not asked again and the answer is true. A
            // refused entry leaves the flag false, so the next call tries again.
            if (!fullscreen_)
                fullscreen_ = window_.enterFullscreen();
            result.success(fullscreen_);
        } else if (fullscreen_) {
            const bool ok = window_.exitFullscreen();
            // A failed exit keeps the flag set, so a later call asks the window again instead of
            // taking the branch below.
            fullscreen_ = !ok;
            result.success(ok);
        } else {
            result.success(true);
        }
    } else if (call.method == window::kRestorePlacement) {
        const auto x = numberArgument(call.arguments, window::kX);
        const auto y = numberArgument(call.arguments, window::kY);
        const auto width = numberArgument(call.arguments, window::kWidth);
        const auto height = numberArgument(call.arguments, window::kHeight);
        // A missing or non-numeric value is an error, while a rectangle that cannot be used is
        // answered with false. The maximized flag is not checked here; without it the window is
        // restored unmaximised.
        if (!x || !y || !width || !height) {
            result.error("bad_args", std::string("expected {x, y, width, height, maximized}"));
            return;
        }
        // Each value is rounded on its own. The edge sums below are made in 64 bits: left
        // 2147483000 plus width 1000 is 2147484000, past INT32_MAX, and would overflow an int.
        const auto left = coordinate(*x);
        const auto top = coordinate(*y);
        const auto w = coordinate(*width);
        const auto h = coordinate(*height);
        // A rectangle that does not fit the desktop's coordinates fits no monitor.
        if (!left || !top || !w || !h || *w < 0 || *h < 0 || std::int64_t{*left} + *w > INT32_MAX ||
            std::int64_t{*top} + *h > INT32_MAX) {
            result.success(false);
            return;
        }
        result.success(window_.restorePlacement(
            {QRect(*left, *top, *w, *h), isTrue(call.arguments, window::kMaximized)}));
    } else {
        result.notImplemented();
    }
}

} // namespace quorlan::runner
