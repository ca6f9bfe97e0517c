#pragma once

#include "qn/toolkit/binary_messenger.h"
#include "qn/toolkit/encodable_value.h"
#include "qn/toolkit/event_sink.h"
#include "qn/toolkit/event_subscription.h"
#include "qn/toolkit/method_channel.h"
#include "qn/toolkit/method_error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qn {

// A named stream of events from the host to the application.
//
// On the wire, the application starts and stops the stream with the method
// calls "listen" and "cancel" (arguments: any value) on the channel's name,
// answered with success null or an error. The host sends each event as a
// message on the same name: a success envelope for an event, an error
// envelope for an error event, and an empty message for the end.
//
// The host side sets a stream handler; the application side listens. One
// stream per channel name: a new listen replaces the open stream (the host
// cancels it first). The messenger must outlive the channel.
class EventChannel {
public:
    // Returns an error to refuse the listen; the sink is then closed.
    using ListenHandler = std::function<std::optional<MethodError>(const EncodableValue &arguments,
                                                                   EventSink events)>;
    using CancelHandler =
        std::function<std::optional<MethodError>(const EncodableValue &arguments)>;

    EventChannel(BinaryMessenger &messenger, std::string name);
    // Closes the host's open stream; its handlers stop answering.
    ~EventChannel();
    EventChannel(const EventChannel &) = delete;
    EventChannel &operator=(const EventChannel &) = delete;

    const std::string &name() const { return name_; }

    // Host side. An empty onListen removes the handler and closes the open
    // stream.
    void setStreamHandler(ListenHandler onListen, CancelHandler onCancel = {});

    // Application side.
    [[nodiscard]] EventSubscription listen(const EncodableValue &arguments,
                                           EventSubscription::EventCallback onEvent,
                                           EventSubscription::ErrorCallback onError = {},
                                           EventSubscription::DoneCallback onDone = {});

private:
    struct Host;

    BinaryMessenger &messenger_;
    std::string name_;
    MethodChannel methods_;
    std::shared_ptr<Host> host_;
    std::weak_ptr<EventSubscription::Listener> latest_;
};

} // namespace qn
