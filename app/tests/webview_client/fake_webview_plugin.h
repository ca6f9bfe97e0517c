#pragma once

#include <cstdint>
#include <optional>
#include <qn/toolkit/binary_messenger.h>
#include <qn/toolkit/event_channel.h>
#include <qn/toolkit/event_sink.h>
#include <qn/toolkit/method_call.h>
#include <qn/toolkit/method_channel.h>
#include <qn/toolkit/method_error.h>
#include <string>
#include <vector>

namespace quorlan::webview_client::test {

// The plug-in's end of the web view channels, on the host end of a messenger
// link: it hands out views with increasing texture ids, records every call,
// answers per-view calls with `viewAnswer` (or `viewError`) and lets the test
// send events on the newest view's event channel.
class FakeWebviewPlugin {
public:
    explicit FakeWebviewPlugin(qn::BinaryMessenger &host, std::int64_t firstTextureId = 7)
        : host_(host)
        , plugin_(host, "quorlan/qn_webview2")
        , nextTextureId_(firstTextureId) {
        plugin_.setMethodCallHandler(
            [this](qn::MethodCall call, std::unique_ptr<qn::MethodResult> result) {
                pluginCalls.push_back(call);
                if (call.method == "initialize")
                    return initialize(std::move(result));
                if (const auto *error = pluginError ? &*pluginError : nullptr)
                    return result->error(error->code, error->message, error->details);
                if (call.method == "getWebViewVersion")
                    return result->success(version);
                result->success();
            });
    }

    void sendEvent(const std::string &type, const qn::EncodableValue &value) {
        if (sink_)
            sink_->success(qn::EncodableMap{{"type", type}, {"value", value}});
    }
    bool isListening() const { return sink_ && sink_->isOpen(); }

    // Calls the application's end of the newest view's method channel.
    qn::MethodChannel &viewChannelFromPlugin() { return *viewChannel_; }

    std::int64_t lastTextureId() const { return nextTextureId_ - 1; }

    std::vector<qn::MethodCall> pluginCalls;
    std::vector<qn::MethodCall> viewCalls;
    // Set to make "initialize", or the other plug-in-wide calls, fail.
    std::optional<qn::MethodError> initializeError;
    std::optional<qn::MethodError> pluginError;
    qn::EncodableValue version = "120.0.6099.272";
    qn::EncodableValue viewAnswer;
    std::optional<qn::MethodError> viewError;

private:
    void initialize(std::unique_ptr<qn::MethodResult> result) {
        if (initializeError)
            return result->error(initializeError->code, initializeError->message);
        const std::int64_t id = nextTextureId_++;
        const std::string name = "quorlan/qn_webview2/" + std::to_string(id);
        viewChannel_.emplace(host_, name);
        viewChannel_->setMethodCallHandler(
            [this](qn::MethodCall call, std::unique_ptr<qn::MethodResult> reply) {
                viewCalls.push_back(call);
                if (viewError)
                    return reply->error(viewError->code, viewError->message);
                reply->success(viewAnswer);
            });
        events_.emplace(host_, name + "/events");
        events_->setStreamHandler([this](const qn::EncodableValue &, qn::EventSink sink) {
            sink_ = sink;
            return std::optional<qn::MethodError>();
        });
        result->success(qn::EncodableMap{{"textureId", id}});
    }

    qn::BinaryMessenger &host_;
    qn::MethodChannel plugin_;
    std::int64_t nextTextureId_;
    std::optional<qn::MethodChannel> viewChannel_;
    std::optional<qn::EventChannel> events_;
    std::optional<qn::EventSink> sink_;
};

} // namespace quorlan::webview_client::test
