/*
 * Runs the receiving end of an event stream. start() installs a message handler and sends
 * "listen"; incoming messages then go to the event, error or done callback. The state sits in a
 * Listener shared by the subscription and the message handler, and its active flag decides whether
 * messages are still delivered and whether a cancel is still sent. Destroying or reassigning a
 * subscription cancels it.
 */
#include "qn/toolkit/event_subscription.h"

#include "qn/toolkit/method_channel.h"
#include "qn/toolkit/standard_method_codec.h"

namespace qn {

struct EventSubscription::Listener {
    BinaryMessenger &messenger;
    std::string channel;
    EncodableValue arguments;
    EventCallback onEvent;
    ErrorCallback onError;
    DoneCallback onDone;
    // Cleared by close() and supersede() and not set again, so a stopped listener cannot be
    // restarted.
    bool active = true;

    // Stops delivery for good and gives the channel's name back.
    void close() {
        active = false;
        messenger.setMessageHandler(channel, {});
    }

    void reportError(MethodError error) {
        if (onError)
            onError(std::move(error));
    }

    void deliver(const ByteBuffer &message) {
        if (!active)
            return;
        if (message.empty()) {
            // Closed before onDone runs, so that the callback may listen on the same channel
            // again; closing afterwards would remove the new handler.
            close();
            if (onDone)
                onDone();
            return;
        }
        auto envelope = StandardMethodCodec::decodeEnvelope(message);
        // A malformed event is reported, but the subscription stays active and later events are
        // still delivered.
        if (!envelope) {
            reportError({kMalformedEventCode, envelope.error().describe(), EncodableValue()});
            return;
        }
        // decodeEnvelope() gives either an error or a success, so without an error value() is not
        // null.
        if (const auto *error = envelope.value().error())
            reportError(*error);
        else if (onEvent)
            onEvent(*envelope.value().value());
    }

    // A refused listen leaves no stream on the host: nothing to cancel.
    void listenAnswered(const MethodResponse &response) {
        // An answer that comes after a cancel or a newer listen is ignored: close() here would
        // take away the handler of the newer subscription.
        if (!active || response.isSuccess())
            return;
        close();
        if (const auto *error = response.error())
            reportError(*error);
        else
            reportError(
                {kMissingPluginCode, "no stream handler on channel " + channel, EncodableValue()});
    }
};

EventSubscription::EventSubscription() = default;

EventSubscription::EventSubscription(std::shared_ptr<Listener> listener)
    : listener_(std::move(listener)) {}

EventSubscription::EventSubscription(EventSubscription &&other) noexcept = default;

EventSubscription &EventSubscription::operator=(EventSubscription &&other) noexcept {
    if (this != &other) {
        // In "sub = channel.listen(...)" the new listen has already run. It superseded the old
        // listener on that channel, so this cancel sends nothing and leaves the new stream alone.
        cancel();
        listener_ = std::move(other.listener_);
    }
    return *this;
}

EventSubscription::~EventSubscription() {
    cancel();
}

EventSubscription EventSubscription::start(BinaryMessenger &messenger, const std::string &channel,
                                           const EncodableValue &arguments, EventCallback onEvent,
                                           ErrorCallback onError, DoneCallback onDone) {
    auto listener = std::make_shared<Listener>(messenger, channel, arguments, std::move(onEvent),
                                               std::move(onError), std::move(onDone));
    // Routed before "listen" goes out: the host may send events while it
    // answers the listen, and those arrive ahead of the answer.
    messenger.setMessageHandler(channel, [listener](ByteBuffer message, BinaryReply) {
        // Kept alive for the whole delivery: a callback may cancel.
        const auto keep = listener;
        keep->deliver(message);
    });
    // The temporary channel may go at once, since the reply callback does not refer to it. The
    // listener is held weakly, so a pending answer does not keep it alive.
    MethodChannel(messenger, channel)
        .invokeMethod("listen", arguments,
                      [weak = std::weak_ptr(listener)](MethodResponse response) {
                          if (const auto listener = weak.lock())
                              listener->listenAnswered(response);
                      });
    return EventSubscription(std::move(listener));
}

// Sends nothing and leaves the message handler in place: the listen that follows replaces both the
// handler and the stream on the host.
void EventSubscription::supersede(const std::shared_ptr<Listener> &listener) {
    listener->active = false;
}

void EventSubscription::cancel() {
    // Emptied first, so a repeated or nested cancel() finds nothing to do. A stream that has
    // ended, or was refused or superseded, needs no cancel message.
    const auto listener = std::exchange(listener_, nullptr);
    if (!listener || !listener->active)
        return;
    listener->close();
    MethodChannel(listener->messenger, listener->channel)
        .invokeMethod("cancel", listener->arguments);
}

bool EventSubscription::isActive() const {
    return listener_ && listener_->active;
}

} // namespace qn
