/*
 * Encodes events and errors as envelopes and sends them on a channel for as long as the stream is
 * open. The open flag lives in a shared Stream, so closing it stops every sink that holds the same
 * one.
 */
#include "qn/toolkit/event_sink.h"

#include "qn/toolkit/standard_method_codec.h"

namespace qn {

struct EventSink::Stream {
    BinaryMessenger &messenger;
    std::string channel;
    bool open = true;

    void send(ByteBuffer message) {
        if (open)
            messenger.send(channel, std::move(message));
    }
};

EventSink EventSink::open(BinaryMessenger &messenger, const std::string &channel) {
    return EventSink(std::make_shared<Stream>(messenger, channel));
}

EventSink::EventSink(std::shared_ptr<Stream> stream)
    : stream_(std::move(stream)) {}

void EventSink::success(const EncodableValue &event) {
    stream_->send(StandardMethodCodec::encodeSuccessEnvelope(event));
}

void EventSink::error(const std::string &code, const std::optional<std::string> &message,
                      const EncodableValue &details) {
    stream_->send(StandardMethodCodec::encodeErrorEnvelope({code, message, details}));
}

void EventSink::endOfStream() {
    // An empty message ends the stream: an envelope is never empty.
    stream_->send({});
    // Cleared after the send, because send() drops messages once the flag is false. A second call
    // therefore sends nothing.
    stream_->open = false;
}

bool EventSink::isOpen() const {
    return stream_->open;
}

// Unlike endOfStream(), this sends no end message to the receiver.
void EventSink::close() {
    stream_->open = false;
}

} // namespace qn
