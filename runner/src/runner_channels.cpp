#include "runner_channels.h"

#include "launch_queue.h"
#include "runner_window.h"

#include <cmath>
#include <ctime>

namespace quorlan::runner {

namespace {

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

bool isTrue(const qn::EncodableValue &arguments, std::string_view key) {
    const qn::EncodableValue *value = arguments.find(key);
    const bool *flag = value ? value->getIf<bool>() : nullptr;
    return flag && *flag;
}

// Rounds halves away from zero; none when the result does not fit a
// coordinate.
std::optional<int> coordinate(double value) {
    const double rounded = std::round(value);
    if (!std::isfinite(rounded) || rounded < INT32_MIN || rounded > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(rounded);
}

} // namespace

PowerStamp systemPowerStamp() {
    return {clockMs(CLOCK_REALTIME), clockMs(CLOCK_BOOTTIME)};
}

RunnerChannels::RunnerChannels(qn::BinaryMessenger &messenger, RunnerWindow &window,
                               LaunchQueue &queue, PowerStampSource stamp)
    : m_window(window)
    , m_queue(queue)
    , m_stamp(std::move(stamp))
    , m_launch(std::make_unique<qn::MethodChannel>(messenger, "quorlan/launch"))
    , m_power(std::make_unique<qn::MethodChannel>(messenger, "quorlan/power"))
    , m_windowChannel(std::make_unique<qn::MethodChannel>(messenger, "quorlan/window")) {
    m_launch->setMethodCallHandler(
        [this](qn::MethodCall call, std::unique_ptr<qn::MethodResult> result) {
            handleLaunchCall(call, *result);
        });
    m_windowChannel->setMethodCallHandler(
        [this](qn::MethodCall call, std::unique_ptr<qn::MethodResult> result) {
            handleWindowCall(call, *result);
        });
}

RunnerChannels::~RunnerChannels() {
    m_launch.reset();
    m_power.reset();
    m_windowChannel.reset();
}

void RunnerChannels::deliverLaunchLink(std::string link) {
    if (m_queue.isApplicationReady()) {
        m_launch->invokeMethod("open", qn::EncodableMap{{"url", std::move(link)}});
        return;
    }
    m_queue.queue(std::move(link));
}

void RunnerChannels::handOver(const LaunchCopyData &data) {
    if (!data.valid)
        return;
    if (data.activation) {
        // Before the application is ready an activation is not remembered.
        if (m_queue.isApplicationReady())
            m_launch->invokeMethod("activate");
    } else {
        deliverLaunchLink(data.link);
    }
    m_window.focusWindow();
}

void RunnerChannels::sendPowerEvent(const std::string &name, std::optional<QSize> displaySize) {
    const PowerStamp stamp = m_stamp();
    qn::EncodableMap arguments{
        {"event", name}, {"wallClockMs", stamp.wallClockMs}, {"tickMs", stamp.tickMs}};
    if (displaySize) {
        arguments.emplace("width", std::int32_t{displaySize->width()});
        arguments.emplace("height", std::int32_t{displaySize->height()});
    }
    m_power->invokeMethod(name, std::move(arguments));
}

void RunnerChannels::sendPlacementChanged(const NormalPlacement &placement) {
    const QRect &r = placement.rect;
    m_windowChannel->invokeMethod("placementChanged",
                                  qn::EncodableMap{{"x", double(r.x())},
                                                   {"y", double(r.y())},
                                                   {"width", double(r.width())},
                                                   {"height", double(r.height())},
                                                   {"maximized", placement.maximized}});
}

void RunnerChannels::handleLaunchCall(const qn::MethodCall &call, qn::MethodResult &result) {
    if (call.method == "takePending") {
        qn::EncodableList links;
        for (std::string &link : m_queue.takePending())
            links.emplace_back(std::move(link));
        result.success(std::move(links));
    } else if (call.method == "focusWindow") {
        m_window.focusWindow();
        result.success(true);
    } else {
        result.notImplemented();
    }
}

void RunnerChannels::handleWindowCall(const qn::MethodCall &call, qn::MethodResult &result) {
    if (call.method == "setFullscreen") {
        if (isTrue(call.arguments, "on")) {
            if (!m_fullscreen)
                m_fullscreen = m_window.enterFullscreen();
            result.success(m_fullscreen);
        } else if (m_fullscreen) {
            const bool ok = m_window.exitFullscreen();
            m_fullscreen = !ok;
            result.success(ok);
        } else {
            result.success(true);
        }
    } else if (call.method == "restorePlacement") {
        const auto x = numberArgument(call.arguments, "x");
        const auto y = numberArgument(call.arguments, "y");
        const auto width = numberArgument(call.arguments, "width");
        const auto height = numberArgument(call.arguments, "height");
        if (!x || !y || !width || !height) {
            result.error("bad_args", std::string("expected {x, y, width, height, maximized}"));
            return;
        }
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
        result.success(m_window.restorePlacement(
            {QRect(*left, *top, *w, *h), isTrue(call.arguments, "maximized")}));
    } else {
        result.notImplemented();
    }
}

} // namespace quorlan::runner
