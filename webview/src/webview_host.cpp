#include "webview_host.h"

#include "island_profile_interceptor.h"
#include "island_scheme_handler.h"
#include "webview.h"

#include <QDir>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <qn_webview2/island_origin.h>

namespace quorlan::webview {

namespace {

// The environment variables through which the outside could change the
// browser (extra switches, another process binary, a debugging port).
// They are removed for good before the browser starts.
constexpr const char *kForeignVariables[] = {
    "QTWEBENGINE_CHROMIUM_FLAGS",
    "QTWEBENGINE_PROCESS_PATH",
    "QTWEBENGINE_REMOTE_DEBUGGING",
};
constexpr const char *kFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
constexpr const char *kProcessVariable = "QTWEBENGINE_PROCESS_PATH";
constexpr const char *kProcessName = "QtWebEngineProcess";
constexpr const char *kStorageName = "quorlan";
// Always given to the browser, before the caller's switches: peer
// connections send no UDP unless through a proxy. A second line only, since
// TURN over TCP still connects: what holds is the island guard, which takes
// peer connections from every document.
// Pinch zoom and the history swipe are browser conveniences a sitting has
// no use for.
constexpr const char *kIslandSwitches = "--force-webrtc-ip-handling-policy=disable_non_proxied_udp"
                                        " --disable-pinch --overscroll-history-navigation=0";

// What the browser of this process was started with; absent until then.
struct BrowserStart {
    std::optional<QString> executableFolder;
    std::optional<std::string> arguments;
};
std::optional<BrowserStart> &browserStart() {
    static std::optional<BrowserStart> start;
    return start;
}

} // namespace

std::unique_ptr<WebviewHost> WebviewHost::create(const WebviewPlatform &platform,
                                                 std::optional<QString> userDataFolder,
                                                 std::optional<QString> browserExecutableFolder,
                                                 std::optional<std::string> additionalArguments) {
    if (!platform.isValid())
        return nullptr;
    for (const char *name : kForeignVariables)
        qunsetenv(name);
    const BrowserStart wanted{browserExecutableFolder, additionalArguments};
    std::optional<BrowserStart> &started = browserStart();
    const bool startsBrowser = !started;
    if (startsBrowser) {
        // The browser reads its switches once, when the first profile is made.
        QByteArray switches(kIslandSwitches);
        if (additionalArguments)
            switches += ' ' + QByteArray::fromStdString(*additionalArguments);
        qputenv(kFlagsVariable, switches);
        if (browserExecutableFolder)
            qputenv(
                kProcessVariable,
                QDir(*browserExecutableFolder).filePath(QLatin1String(kProcessName)).toLocal8Bit());
        started = wanted;
    } else if (started->executableFolder != wanted.executableFolder ||
               started->arguments != wanted.arguments) {
        return nullptr;
    }

    IslandSchemeHandler::registerScheme();
    auto profile = std::make_unique<QWebEngineProfile>(QLatin1String(kStorageName));
    if (startsBrowser) {
        for (const char *name : kForeignVariables)
            qunsetenv(name);
    }
    if (userDataFolder) {
        profile->setPersistentStoragePath(*userDataFolder);
        profile->setCachePath(QDir(*userDataFolder).filePath(QStringLiteral("cache")));
    }
    const QByteArray scheme = QByteArray(island_origin::kScheme.data(),
                                         static_cast<qsizetype>(island_origin::kScheme.size()));
    profile->installUrlSchemeHandler(
        scheme, new IslandSchemeHandler(platform.islandFolder(), profile.get()));
    auto *interceptor = new IslandProfileInterceptor(profile.get());
    profile->setUrlRequestInterceptor(interceptor);
    // No download ever starts; the view of the page reports it.
    QObject::connect(profile.get(), &QWebEngineProfile::downloadRequested,
                     [](QWebEngineDownloadRequest *download) { download->cancel(); });
    return std::unique_ptr<WebviewHost>(new WebviewHost(std::move(profile), *interceptor));
}

WebviewHost::WebviewHost(std::unique_ptr<QWebEngineProfile> profile,
                         IslandProfileInterceptor &interceptor)
    : profile_(std::move(profile))
    , interceptor_(&interceptor) {
    QWebEngineCookieStore *store = profile_->cookieStore();
    QObject::connect(store, &QWebEngineCookieStore::cookieAdded, profile_.get(),
                     [this](const QNetworkCookie &cookie) { cookies_.added(cookie); });
    QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, profile_.get(),
                     [this](const QNetworkCookie &cookie) { cookies_.removed(cookie); });
    store->loadAllCookies();
}

WebviewHost::~WebviewHost() {
    // The store still reports changes while the profile shuts down; the
    // cookie list goes before the profile, so they must not reach it.
    QObject::disconnect(profile_->cookieStore(), nullptr, profile_.get(), nullptr);
}

void WebviewHost::createWebview(const CreationCallback &callback) {
    auto view = std::make_unique<Webview>(*this);
    if (!view->isValid()) {
        callback(nullptr, std::make_unique<WebviewCreationError>(WebviewCreationError{
                              kInitializationFailed, "Webview initialization failed."}));
        return;
    }
    callback(std::move(view), nullptr);
}

} // namespace quorlan::webview
