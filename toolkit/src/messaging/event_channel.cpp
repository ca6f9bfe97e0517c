/*
 * Serves both ends of an event stream on one channel name. For the host, setStreamHandler()
 * installs a method handler that answers "listen" and "cancel" calls and passes the listen handler
 * a sink for its events; a Host keeps at most one stream at a time. For the receiver, listen()
 * supersedes the latest subscription and starts a new one.
 */
#include "qn/toolkit/event_channel.h"

namespace qn {

// Shared by the channel and the method call handler, so it stays alive through a call in which a
// callback replaces or removes the stream handler.
struct EventChannel::Host {
    BinaryMessenger &messenger;
    std::string channel;
    ListenHandler onListen;
    CancelHandler onCancel;
    std::optional<EventSink> stream;

    // Closes the open stream, if any; true when it was still running (not
    // ended by the host), which is when its cancel handler is owed a call.
    bool closeStream() {
        if (!stream)
            return false;
        // Read before close() clears it. After endOfStream() the stream is still set but no longer
        // open, so the result is false.
        const bool running = stream->isOpen();
        stream->close();
        stream.reset();
        return running;
    }

    void handle(const MethodCall &call, MethodResult &result) {
        if (call.method == "listen")
            answer(listen(call.arguments), result);
        else if (call.method == "cancel")
            answer(cancel(call.arguments), result);
        else
            result.notImplemented();
    }

    std::optional<MethodError> listen(const EncodableValue &arguments) {
        // A second listen replaces the running stream: the cancel handler runs first, with null
        // for arguments, and an error it returns is dropped.
        if (closeStream() && onCancel)
            onCancel(EncodableValue());
        stream = EventSink::open(messenger, channel);
        std::optional<MethodError> refusal;
        try {
            refusal = onListen(arguments, *stream);
        } catch (...) {
            // Closed before the exception goes on to MethodResult::dispatch, which answers the
            // listen with an error. A later cancel then finds no stream.
            closeStream();
            throw;
        }
        if (refusal)
            closeStream();
        return refusal;
    }

    // A stream the host has ended is not owed a cancel either.
    std::optional<MethodError> cancel(const EncodableValue &arguments) {
        // The stream is closed before the cancel handler runs, so events sent from inside that
        // handler are dropped.
        if (!closeStream())
            return MethodError{kNoActiveStreamCode, "no stream to cancel", EncodableValue()};
        return onCancel ? onCancel(arguments) : std::nullopt;
    }

    static void answer(const std::optional<MethodError> &error, MethodResult &result) {
        if (error)
            result.error(error->code, error->message, error->details);
        else
            result.success();
    }
};

// methods_ reads the member name_, as the parameter has been moved from by then; name_ must stay
// declared before methods_.
EventChannel::EventChannel(BinaryMessenger &messenger, std::string name)
    : messenger_(messenger)
    , name_(std::move(name))
    , methods_(messenger, name_) {}

EventChannel::~EventChannel() {
    // Stops the sink without calling the cancel handler.
    if (host_)
        host_->closeStream();
}

void EventChannel::setStreamHandler(ListenHandler onListen, CancelHandler onCancel) {
    if (host_)
        host_->closeStream();
    // Without a listen handler the channel stops answering calls, and a cancel handler passed
    // along with it is ignored.
    if (!onListen) {
        host_.reset();
        methods_.setMethodCallHandler({});
        return;
    }
    host_ = std::make_shared<Host>(messenger_, name_, std::move(onListen), std::move(onCancel));
    methods_.setMethodCallHandler(
        [host = host_](MethodCall call, std::unique_ptr<MethodResult> result) {
            host->handle(call, *result);
        });
}

EventSubscription EventChannel::listen(const EncodableValue &arguments,
                                       EventSubscription::EventCallback onEvent,
                                       EventSubscription::ErrorCallback onError,
                                       EventSubscription::DoneCallback onDone) {
    // Must come before start(): an old subscription left active would, on its own cancel(), remove
    // the new one's message handler and cancel the new stream.
    if (const auto previous = latest_.lock())
        EventSubscription::supersede(previous);
    EventSubscription subscription = EventSubscription::start(
        messenger_, name_, arguments, std::move(onEvent), std::move(onError), std::move(onDone));
    latest_ = subscription.listener_;
    return subscription;
}

} // namespace qn
