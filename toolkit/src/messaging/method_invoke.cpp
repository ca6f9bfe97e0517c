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
        : m_channel(channel)
        , m_method(method)
        , m_arguments(arguments) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> waiter) {
        m_channel.invokeMethod(m_method, m_arguments, [this, waiter](MethodResponse response) {
            m_response.emplace(std::move(response));
            waiter.resume();
        });
    }

    MethodResponse await_resume() { return std::move(*m_response); }

private:
    MethodChannel &m_channel;
    const std::string &m_method;
    const EncodableValue &m_arguments;
    std::optional<MethodResponse> m_response;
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
