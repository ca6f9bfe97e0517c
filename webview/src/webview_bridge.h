#pragma once

#include "texture_bridge.h"
#include "webview.h"

#include <functional>
#include <memory>
#include <optional>
#include <qn/toolkit/event_channel.h>
#include <qn/toolkit/event_sink.h>
#include <qn/toolkit/method_channel.h>

namespace quorlan::webview {

// Serves one view to the application: shows it as an engine texture, answers
// its method channel "quorlan/qn_webview2/{id}" and reports its events on
// "quorlan/qn_webview2/{id}/events", id being the texture id.
class WebviewBridge {
public:
    // browserExited runs when the view's browser process is gone, before
    // the event, whether or not anybody listens.
    WebviewBridge(qn::BinaryMessenger &messenger, qn::TextureRegistrar &registrar,
                  std::unique_ptr<Webview> view, std::function<void()> browserExited);
    ~WebviewBridge();
    WebviewBridge(const WebviewBridge &) = delete;
    WebviewBridge &operator=(const WebviewBridge &) = delete;

    std::int64_t textureId() const { return textureBridge_.textureId(); }
    Webview &view() const { return *view_; }

private:
    void handleMethodCall(const qn::MethodCall &call, std::unique_ptr<qn::MethodResult> result);
    void registerEventHandlers();
    void emitEvent(const char *type, qn::EncodableValue value);
    void setSize(const qn::EncodableValue &arguments, qn::MethodResult &result);
    void setVisible(bool visible);
    void startCapture();

    std::unique_ptr<Webview> view_;
    TextureBridge textureBridge_;
    std::function<void()> browserExited_;
    std::optional<qn::EventSink> sink_;
    qn::MethodChannel methods_;
    qn::EventChannel events_;
    bool hidden_ = false;
};

} // namespace quorlan::webview
