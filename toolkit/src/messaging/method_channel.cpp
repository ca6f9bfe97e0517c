/*
 * Sends method calls over a messenger and routes incoming calls to a handler. Outgoing calls are
 * encoded, and their reply bytes become a MethodResponse for the callback. Incoming calls are
 * decoded and run through MethodResult::dispatch(), which sees to the answer.
 */
#include "qn/toolkit/method_channel.h"

#include "qn/toolkit/standard_method_codec.h"

namespace qn {

MethodChannel::MethodChannel(BinaryMessenger &messenger, std::string name)
    : messenger_(messenger)
    , name_(std::move(name)) {}

MethodChannel::~MethodChannel() = default;

void MethodChannel::invokeMethod(const std::string &method, const EncodableValue &arguments,
                                 ResponseCallback callback) {
    ByteBuffer message = StandardMethodCodec::encodeMethodCall({method, arguments});
    // With no callback the call goes out without a reply handler, so its outcome is not reported.
    if (!callback) {
        messenger_.send(name_, std::move(message));
        return;
    }
    // Taken out on the first reply: a raw handler that replies twice must
    // not run the callback twice.
    auto pending = std::make_shared<ResponseCallback>(std::move(callback));
    messenger_.send(name_, std::move(message), [pending](ByteBuffer reply) {
        const ResponseCallback callback = std::exchange(*pending, {});
        if (!callback)
            return;
        // Empty bytes are how MethodResult::notImplemented() answers, so they are tested before
        // decoding, which would call them truncated.
        if (reply.empty()) {
            callback(MethodResponse::notImplemented());
            return;
        }
        auto response = StandardMethodCodec::decodeEnvelope(reply);
        if (!response) {
            callback(MethodResponse::error(
                {kMalformedReplyCode, response.error().describe(), EncodableValue()}));
            return;
        }
        callback(std::move(response).value());
    });
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
    if (!handler) {
        handler_.reset();
        messenger_.setMessageHandler(name_, {});
        return;
    }
    // The channel holds the owning pointer and the messenger's handler a weak one. Once the
    // channel is gone or has a new handler, a call that still reaches the old one gets an empty
    // reply, which the caller reads as not implemented.
    handler_ = std::make_shared<MethodCallHandler>(std::move(handler));
    messenger_.setMessageHandler(
        name_, [weak = std::weak_ptr(handler_)](ByteBuffer message, BinaryReply reply) {
            // Kept alive for the whole call: the handler may destroy its channel.
            const auto handler = weak.lock();
            if (!handler) {
                if (reply)
                    reply({});
                return;
            }
            auto call = StandardMethodCodec::decodeMethodCall(message);
            // A call that cannot be decoded is answered with an error and does not reach the
            // handler.
            if (!call) {
                if (reply)
                    reply(StandardMethodCodec::encodeErrorEnvelope(
                        {kMalformedCallCode, call.error().describe(), EncodableValue()}));
                return;
            }
            // dispatch() runs this lambda before it returns, so capturing the locals by reference
            // is sound.
            MethodResult::dispatch(std::move(reply), [&](std::unique_ptr<MethodResult> result) {
                (*handler)(std::move(call).value(), std::move(result));
            });
        });
}

} // namespace qn
