#pragma once

#include <QEvent>
#include <QMetaObject>
#include <QPointF>
#include <QPointer>
#include <QWebEngineView>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quorlan::webview {

class IslandPage;
class ViewInputFilter;
class WebMessageEndpoint;
class WebviewHost;

// One cookie as the channel carries it; expires is in seconds since 1970
// UTC, -1 when unset; sameSite 0 none, 1 lax, 2 strict.
struct WebviewCookie {
    std::string name;
    std::string value;
    std::string domain;
    std::string path;
    double expires = -1;
    bool isSecure = false;
    bool isHttpOnly = false;
    bool isSession = true;
    std::int32_t sameSite = 1;
    friend bool operator==(const WebviewCookie &, const WebviewCookie &) = default;
};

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
    // A cursor name of the channel: "basic" for any cursor without one.
    std::function<void(const std::string &name)> onCursorChanged;
    // {"securityState": "secure" | "insecure" | "neutral", "url": ...} as JSON.
    std::function<void(const std::string &json)> onSecurityStateChanged;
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

    bool isValid() const { return valid_; }
    WebviewCallbacks &callbacks() { return callbacks_; }
    WebviewHost &host() const { return host_; }

    // The widget the engine texture shows.
    QWebEngineView *surface() const { return view_.data(); }

    // The size the application lays the view out at, in logical pixels, its
    // scale and its offset in the window. Qt places and scales the widget
    // itself; the size is applied while the widget is not laid into a
    // texture, and a change of size or scale is reported.
    void setSurfaceSize(std::uint64_t width, std::uint64_t height, float scale, double left,
                        double top);

    // Host patterns the page may fetch from over https, replaced as a whole;
    // empty entries are dropped.
    void setAllowedResourceHosts(const std::vector<std::string> &patterns);

    // Operations of the per-view channel. A view that is not valid does
    // nothing: it answers false, or calls the callback at once with false.
    // Navigation outside the island is refused by the island policy.
    void loadUrl(const std::string &url);
    void loadStringContent(const std::string &html);
    bool reload();
    bool stop();
    bool goBack();
    bool goForward();
    // False when the text is not JSON; the page receives it as the data of a
    // "message" event of window.chrome.webview.
    bool postWebMessage(const std::string &json);
    // The callback gets the script's result as JSON text ("null" when the
    // result cannot be carried).
    void executeScript(const std::string &script,
                       const std::function<void(bool ok, const std::string &result)> &callback);
    bool setVisible(bool visible);
    // Hidden and frozen: no script, timer or painting runs until resumed.
    bool suspend();
    bool resume();
    // ARGB; any alpha but 0 is opaque, 0 fully transparent.
    bool setBackgroundColor(std::uint32_t argb);
    // False for a factor the browser does not take (outside 0.25 to 5).
    bool setZoomFactor(double factor);
    // Developer tools can only be switched off; they are never opened.
    bool setDevToolsEnabled(bool enabled);
    bool openDevTools();
    bool moveFocus();

    // Scripts run at the creation of every later document, main frame only;
    // the callback gets the script's id.
    void addScriptToExecuteOnDocumentCreated(
        const std::string &script,
        const std::function<void(bool ok, const std::string &id)> &callback);
    void removeScriptToExecuteOnDocumentCreated(const std::string &id);
    // The page as shown, as PNG bytes; an empty or hidden view gives none.
    void capturePreview(
        const std::function<void(bool ok, const std::vector<std::uint8_t> &png)> &callback);
    // Cookies live in the host's profile, shared by its views.
    void
    getCookies(const std::string &url,
               const std::function<void(bool ok, const std::vector<WebviewCookie> &)> &callback);
    bool setCookie(const WebviewCookie &cookie);
    // An empty url deletes the name's cookies of every site.
    bool deleteCookies(const std::string &name, const std::string &url);
    bool clearCookies();
    bool clearCache();
    bool setCacheDisabled(bool disabled);
    // Applies to the host's profile: all its views send the same agent.
    bool setUserAgent(const std::string &userAgent);
    // Ctrl with the wheel, pinch and the zoom keys; off from the start.
    bool setZoomControlEnabled(bool enabled);
    bool setDefaultContextMenusEnabled(bool enabled);
    // Qt WebEngine cannot serve a folder under an https host (only custom
    // schemes registered before the browser starts can be served), and
    // island pages come from the island scheme: a mapping is always refused,
    // so no caller believes a folder is served that is not. Clearing a host
    // that was never mapped fails too.
    bool setVirtualHostNameMapping(const std::string &host, const std::string &folder,
                                   std::int32_t access);
    bool clearVirtualHostNameMapping(const std::string &host);
    // Makes the browser draw the page again, when it is shown.
    void refreshVisibility();

    // Input that the application forwards, in logical pixels of the view.
    void setCursorPos(double x, double y);
    // 1 left, 2 right, 3 middle; other buttons change nothing.
    void setPointerButton(std::int32_t button, bool isDown);
    // Wheel deltas, horizontal first, clamped to what one event carries.
    void setScrollDelta(double dx, double dy);
    // Touch input of one pointer; kinds as on the channel.
    void setPointerUpdate(std::int32_t pointer, std::int32_t kind, double x, double y, double size,
                          double pressure);

    // The view's offset in the program's window, as last laid out.
    QPointF position() const { return position_; }
    bool zoomControlEnabled() const { return zoomControlEnabled_; }

private:
    friend class ViewInputFilter;
    void installInputFilter();
    QWidget *inputTarget() const;
    void sendMouse(QEvent::Type type, Qt::MouseButton button);
    void reportBlocked(std::string_view what, const QUrl &url);
    void connectPageSignals();
    bool installBridge();

    WebviewHost &host_;
    WebviewCallbacks callbacks_;
    std::vector<std::string> allowedHosts_;
    QPointer<QWebEngineView> view_;
    QPointer<IslandPage> page_;
    QPointer<WebMessageEndpoint> endpoint_;
    QMetaObject::Connection focusConnection_;
    QMetaObject::Connection downloadConnection_;
    std::uint64_t interceptorRegistration_ = 0;
    bool valid_ = false;
    bool focused_ = false;
    std::uint64_t width_ = 0;
    std::uint64_t height_ = 0;
    float scale_ = 1.0f;
    QPointF position_;
    QPointF mousePoint_;
    Qt::MouseButtons heldButtons_;
    bool zoomControlEnabled_ = false;
    QPointer<ViewInputFilter> inputFilter_;
    std::map<std::string, QString> documentScripts_;
    std::uint64_t nextScriptId_ = 1;
};

} // namespace quorlan::webview
