#pragma once

#include "cookie_list.h"
#include "webview_platform.h"

#include <QNetworkCookie>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWebEngineProfile;

namespace quorlan::webview {

class IslandProfileInterceptor;
class IslandSchemeHandler;
class Webview;

// Why a view could not be made: a failure code and a text for the channel.
struct WebviewCreationError {
    std::int32_t code = 0;
    std::string message;
};

// One browser profile with its own storage folder, serving the island, in
// which views are made. The browser itself is one per process: its
// arguments take effect when the first host starts it, and a later host
// that asks for other arguments cannot be made.
class WebviewHost {
public:
    // Code of a view that could not set itself up.
    static constexpr std::int32_t kInitializationFailed = static_cast<std::int32_t>(0x80004005u);

    using CreationCallback =
        std::function<void(std::unique_ptr<Webview> view, std::unique_ptr<WebviewCreationError>)>;

    // Null when the platform is not valid or the browser runs with other
    // arguments or another process folder than asked for.
    static std::unique_ptr<WebviewHost> create(const WebviewPlatform &platform,
                                               std::optional<QString> userDataFolder,
                                               std::optional<QString> browserExecutableFolder,
                                               std::optional<std::string> additionalArguments);
    ~WebviewHost();
    WebviewHost(const WebviewHost &) = delete;
    WebviewHost &operator=(const WebviewHost &) = delete;

    // Makes one view; the callback runs before this returns. A host must
    // outlive every view it made.
    void createWebview(const CreationCallback &callback);

    QWebEngineProfile &profile() const { return *profile_; }
    // Guards every request of the profile; views register with it.
    IslandProfileInterceptor &requestInterceptor() const { return *interceptor_; }
    // The profile's cookies: what the plug-in set or deleted, as the store
    // will hold it, corrected by what the store reports.
    const std::vector<QNetworkCookie> &cookies() const { return cookies_.cookies(); }
    CookieList &cookieList() { return cookies_; }

private:
    WebviewHost(std::unique_ptr<QWebEngineProfile> profile, IslandProfileInterceptor &interceptor);

    std::unique_ptr<QWebEngineProfile> profile_;
    // Owned by the profile, so it lives exactly as long.
    IslandProfileInterceptor *interceptor_;
    CookieList cookies_;
};

} // namespace quorlan::webview
