#include "web_message_endpoint.h"

#include <nlohmann/json.hpp>
#include <qn/toolkit/strict_utf8.h>

namespace quorlan::webview {

WebMessageEndpoint::WebMessageEndpoint(std::function<void(const std::string &json)> onMessage,
                                       QObject *parent)
    : QObject(parent)
    , onMessage_(std::move(onMessage)) {}

void WebMessageEndpoint::postMessage(const QString &json) {
    // Any script of the page can call the channel directly, so the text is
    // checked here, not trusted to the bridge's JSON.stringify.
    const std::string text = qn::toUtf8Strict(json);
    if (text.empty() || !nlohmann::json::accept(text))
        return;
    onMessage_(text);
}

} // namespace quorlan::webview
