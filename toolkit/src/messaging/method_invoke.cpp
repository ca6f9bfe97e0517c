#include "qn/toolkit/method_invoke.h"

#include <coroutine>
#include <optional>

namespace qn {

namespace {

// Sends the call on suspension and resumes from the reply callback, which
// the messenger always runs later on the UI loop, never inside the send.
class ResponseAwaiter {
public:
    ResponseAwaiter(MethodChannel &channel, const std::string &method,
                    const EncodableValue &arguments)
        : channel_(channel)
        , method_(method)
        , arguments_(arguments) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> waiter) {
        channel_.invokeMethod(method_, arguments_, [this, waiter](MethodResponse response) {
            response_.emplace(std::move(response));
            waiter.resume();
        });
    }

    MethodResponse await_resume() { return std::move(*response_); }

private:
    MethodChannel &channel_;
    const std::string &method_;
    const EncodableValue &arguments_;
    std::optional<MethodResponse> response_;
};

} // namespace

QCoro::Task<EncodableValue> invoke(MethodChannel &channel, std::string method,
                                   EncodableValue arguments) {
    const std::string channelName = channel.name();
    MethodResponse response = co_await ResponseAwaiter(channel, method, arguments);
    if (const auto *error = response.error())
        throw PlatformException(*error);
    if (response.isNotImplemented())
        throw MissingPluginException(channelName, method);
    co_return *response.value();
}

} // namespace qn
