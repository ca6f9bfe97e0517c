#pragma once

#include "qn/toolkit/binary_messenger.h"
#include "qn/toolkit/encodable_value.h"
#include "qn/toolkit/method_error.h"

#include <functional>
#include <memory>
#include <string>

namespace qn {

// The application's hold on one event stream, made by EventChannel::listen.
// Events reach its callbacks on the UI loop until the stream ends, fails to
// start, or is cancelled. Cancelling (or destroying the subscription) tells
// the host with a "cancel" call; events already on their way are dropped.
// The messenger must outlive the subscription.
class EventSubscription {
public:
    using EventCallback = std::function<void(EncodableValue event)>;
    using ErrorCallback = std::function<void(MethodError error)>;
    using DoneCallback = std::function<void()>;

    // Holds no stream.
    EventSubscription();
    EventSubscription(EventSubscription &&other) noexcept;
    EventSubscription &operator=(EventSubscription &&other) noexcept;
    ~EventSubscription();

    void cancel();
    // False once the stream ended, failed to start, was cancelled or was
    // replaced by a newer listen on the same channel object.
    bool isActive() const;

private:
    friend class EventChannel;
    struct Listener;

    explicit EventSubscription(std::shared_ptr<Listener> listener);

    // Starts listening: events are routed to the callbacks, then "listen" is
    // sent. A listen that fails reaches onError and closes the subscription.
    static EventSubscription start(BinaryMessenger &messenger, const std::string &channel,
                                   const EncodableValue &arguments, EventCallback onEvent,
                                   ErrorCallback onError, DoneCallback onDone);
    // Stops delivery to a subscription replaced by a newer listen, without
    // telling the host: the new listen restarts the host's stream itself.
    static void supersede(const std::shared_ptr<Listener> &listener);

    std::shared_ptr<Listener> listener_;
};

} // namespace qn
