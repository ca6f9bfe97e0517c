/*
 * Exchanges window state with the program over one method channel. Requests to change the window
 * go out through ask, which turns a missing channel or an error answer into false and throws on an
 * answer of the wrong type. Placement reports come in through handle, which answers the call first
 * and then emits a signal only if all four numbers are present. Nothing is cached here, so a
 * listener that needs the last placement must keep it.
 */
#include "channels/window_channel.h"

#include <QDebug>
#include <qn/toolkit/method_invoke.h>
#include <qn/toolkit/platform_exception.h>
#include <stdexcept>

namespace quorlan {

namespace {

namespace window = channel_contract::window;

// Reads a number whichever way the message encoded it: 800 sent as a 32-bit integer and 800.0 sent
// as a double both give 800.0. A missing key or a value of another type gives none.
std::optional<double> numberAt(const qn::EncodableMap &map, const char *key) {
    const auto found = map.find(qn::EncodableValue(key));
    if (found == map.end())
        return std::nullopt;
    if (const auto *real = found->second.getIf<double>())
        return *real;
    if (const auto *small = found->second.getIf<std::int32_t>())
        return *small;
    // A double holds whole numbers exactly up to 2^53, far beyond desktop coordinates.
    if (const auto *large = found->second.getIf<std::int64_t>())
        return static_cast<double>(*large);
    return std::nullopt;
}

} // namespace

WindowChannel::WindowChannel(qn::BinaryMessenger &messenger, QObject *parent)
    : QObject(parent)
    , channel_(messenger, kChannel) {
    channel_.setMethodCallHandler(
        [this](qn::MethodCall call, std::unique_ptr<qn::MethodResult> result) {
            // The result is lent by reference and destroyed when this lambda returns, so handle
            // has to answer before it returns and must not keep it.
            handle(call, *result);
        });
}

void WindowChannel::handle(const qn::MethodCall &call, qn::MethodResult &result) {
    // Unlike a bad placement report, an unknown method is told apart to the sender as not
    // implemented.
    if (call.method != window::kPlacementChanged) {
        result.notImplemented();
        return;
    }
    // The program awaits no answer; a report it could not fill is dropped.
    result.success();
    const auto *map = call.arguments.getIf<qn::EncodableMap>();
    if (map == nullptr)
        return;
    const auto x = numberAt(*map, window::kX);
    const auto y = numberAt(*map, window::kY);
    const auto width = numberAt(*map, window::kWidth);
    const auto height = numberAt(*map, window::kHeight);
    // A placement is published whole or not at all: x, y and width without height emit nothing, so
    // listeners never see a default 0 in place of a missing number. Zero itself passes, since the
    // test is for presence.
    if (!x || !y || !width || !height)
        return;
    const auto maximized = map->find(qn::EncodableValue(window::kMaximized));
    // The flag is optional, unlike the numbers: a missing or non-bool value counts as not
    // maximized.
    const bool *flag = maximized == map->end() ? nullptr : maximized->second.getIf<bool>();
    emit placementChanged(WindowPlacement{.x = *x,
                                          .y = *y,
                                          .width = *width,
                                          .height = *height,
                                          .maximized = flag != nullptr && *flag});
}

QCoro::Task<bool> WindowChannel::setFullscreen(bool on) {
    std::string method = window::kSetFullscreen;
    qn::EncodableValue arguments = qn::EncodableMap{{window::kOn, on}};
    co_return co_await ask(std::move(method), std::move(arguments));
}

QCoro::Task<bool> WindowChannel::restorePlacement(WindowPlacement placement) {
    qn::EncodableValue arguments = qn::EncodableMap{{window::kX, placement.x},
                                                    {window::kY, placement.y},
                                                    {window::kWidth, placement.width},
                                                    {window::kHeight, placement.height},
                                                    {window::kMaximized, placement.maximized}};
    std::string method = window::kRestorePlacement;
    co_return co_await ask(std::move(method), std::move(arguments));
}

// Both parameters are taken by value so that the coroutine frame owns them while the call is
// pending.
QCoro::Task<bool> WindowChannel::ask(std::string method, qn::EncodableValue arguments) {
    qn::EncodableValue answer;
    try {
        // The copy is what gets moved into the call; method stays intact for the log line and the
        // exception text below.
        std::string name = method;
        answer = co_await qn::invoke(channel_, std::move(name), std::move(arguments));
    } catch (const qn::MissingPluginException &) {
        co_return false;
    } catch (const qn::PlatformException &error) {
        qDebug().noquote() << QString::fromStdString("quorlan/window " + method +
                                                     " failed: " + error.code() + " " +
                                                     error.message().value_or(""));
        co_return false;
    }
    // False already means that the window refused, so an answer of another type throws rather than
    // being mistaken for a refusal. A null answer ends here too.
    const bool *held = answer.getIf<bool>();
    if (held == nullptr)
        throw std::runtime_error("quorlan/window " + method + ": the answer is not a bool");
    co_return *held;
}

} // namespace quorlan
