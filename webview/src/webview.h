#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWebEngineView>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlan::webview {

class IslandPage;
class WebMessageEndpoint;
class WebviewHost;

enum class WebviewLoadingState : std::int32_t { None = 0, Loading = 1, NavigationCompleted = 2 };

// What a view reports. Each callback runs synchronously on the UI thread
// and only when set; texts are UTF-8.
struct WebviewCallbacks {
    std::function<void(const std::string &url)> onUrlChanged;
    std::function<void(WebviewLoadingState)> onLoadingStateChanged;
    // The web error status of a failed navigation, before its completion.
    std::function<void(std::int32_t status)> onLoadError;
    std::function<void(bool canGoBack, bool canGoForward)> onHistoryChanged;
    std::function<void(const std::string &title)> onDocumentTitleChanged;
    std::function<void(std::uint64_t width, std::uint64_t height)> onSurfaceSizeChanged;
    std::function<void(bool focused)> onFocusChanged;
    std::function<void(const std::string &json)> onWebMessageReceived;
    std::function<void(bool contains)> onContainsFullScreenElementChanged;
    std::function<void(std::int32_t kind, std::int32_t reason, std::int32_t exitCode)>
        onProcessFailed;
    std::function<void(std::string_view what, const std::string &url)> onBlocked;
};

// One island view: a page of its host's profile shown by a live widget,
// kept inside the island by the island policy, with the page bridge
// (window.chrome.webview) injected before any page script.
class Webview {
public:
    explicit Webview(WebviewHost &host);
    ~Webview();
    Webview(const Webview &) = delete;
    Webview &operator=(const Webview &) = delete;

    bool isValid() const { return m_valid; }
    WebviewCallbacks &callbacks() { return m_callbacks; }
    WebviewHost &host() const { return m_host; }

    // The widget the engine texture shows.
    QWebEngineView *surface() const { return m_view.data(); }

    // The size the application lays the view out at, in logical pixels, its
    // scale and its offset in the window. Qt places and scales the widget
    // itself; the size is applied while the widget is not laid into a
    // texture, and a change of size or scale is reported.
    void setSurfaceSize(std::uint64_t width, std::uint64_t height, float scale, double left,
                        double top);

    // Host patterns the page may fetch from over https, replaced as a whole;
    // empty entries are dropped.
    void setAllowedResourceHosts(const std::vector<std::string> &patterns);

private:
    void reportBlocked(std::string_view what, const QUrl &url);
    void connectPageSignals();
    bool installBridge();

    WebviewHost &m_host;
    WebviewCallbacks m_callbacks;
    std::vector<std::string> m_allowedHosts;
    QPointer<QWebEngineView> m_view;
    QPointer<IslandPage> m_page;
    QPointer<WebMessageEndpoint> m_endpoint;
    QMetaObject::Connection m_focusConnection;
    QMetaObject::Connection m_downloadConnection;
    bool m_valid = false;
    bool m_focused = false;
    std::uint64_t m_width = 0;
    std::uint64_t m_height = 0;
    float m_scale = 1.0f;
};

} // namespace quorlan::webview
