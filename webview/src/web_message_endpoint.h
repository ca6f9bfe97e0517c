#pragma once

#include <QObject>
#include <functional>
#include <string>

namespace quorlan::webview {

// The application's end of the page bridge, published to the page's main
// world through the web channel. Messages travel as JSON texts both ways.
class WebMessageEndpoint : public QObject {
    Q_OBJECT

public:
    // The name under which the page finds this object.
    static constexpr const char *kObjectName = "quorlanBridge";

    explicit WebMessageEndpoint(std::function<void(const std::string &json)> onMessage,
                                QObject *parent = nullptr);

    // Called by the page's bridge; a text that is not JSON is dropped.
    Q_INVOKABLE void postMessage(const QString &json);

signals:
    // Delivered to the page as a "message" event of window.chrome.webview.
    void message(const QString &json);

private:
    std::function<void(const std::string &json)> onMessage_;
};

} // namespace quorlan::webview
