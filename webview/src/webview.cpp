/*
 * Builds one island view from a browser widget, its page, the policy interceptors and the message
 * bridge, and turns browser signals into the application's callbacks. The constructor wires
 * everything before the page goes into the view, and the view is valid only if the bridge could be
 * installed. Each callback is checked before it is called, so the application may leave some
 * unset. Both interceptors read the one list of allowed hosts that setAllowedResourceHosts changes
 * in place. The destructor ends the registration and connections with longer-lived objects before
 * it deletes the widget.
 */
#include "webview.h"

#include "island_page.h"
#include "island_policy.h"
#include "island_profile_interceptor.h"
#include "island_request_interceptor.h"
#include "web_message_endpoint.h"
#include "webview_host.h"

#include <QApplication>
#include <QFile>
#include <QWebChannel>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cmath>
#include <nlohmann/json.hpp>
#include <qn/toolkit/strict_utf8.h>
#include <qn_webview2/island_origin.h>

namespace quorlan::webview {

namespace {

// Process-failed kind and reasons as the application reads them.
constexpr std::int32_t kRenderProcessExited = 1;
constexpr std::int32_t kReasonUnexpected = 0;
constexpr std::int32_t kReasonTerminated = 2;
constexpr std::int32_t kReasonCrashed = 3;

std::int32_t failureReason(QWebEnginePage::RenderProcessTerminationStatus status) {
    switch (status) {
    case QWebEnginePage::CrashedTerminationStatus:
        return kReasonCrashed;
    case QWebEnginePage::KilledTerminationStatus:
        return kReasonTerminated;
    // Normal and abnormal exits both land here, as the application has no reason of its own for
    // them.
    default:
        return kReasonUnexpected;
    }
}

// The web error status the application knows for a browser network error.
std::int32_t webErrorStatus(const QWebEngineLoadingInfo &info) {
    // The application receives these as plain numbers, so they must keep their values; 3 and 16
    // are left out and never returned.
    enum : std::int32_t {
        kUnknown = 0,
        kCommonNameIncorrect = 1,
        kCertificateExpired = 2,
        kCertificateRevoked = 4,
        kCertificateInvalid = 5,
        kServerUnreachable = 6,
        kTimeout = 7,
        kInvalidServerResponse = 8,
        kConnectionAborted = 9,
        kConnectionReset = 10,
        kDisconnected = 11,
        kCannotConnect = 12,
        kHostNameNotResolved = 13,
        kOperationCanceled = 14,
        kRedirectFailed = 15,
        kCredentialsRequired = 17,
        kProxyCredentialsRequired = 18,
    };
    const int code = info.errorCode();
    // HTTP errors carry the response status as their code, so they are settled before the
    // browser's negative codes: 401 gives 17, 407 gives 18 and 404 gives 0.
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpErrorDomain) {
        if (code == 401)
            return kCredentialsRequired;
        return code == 407 ? kProxyCredentialsRequired : kUnknown;
    }
    // Several browser codes may share one status: -7 and -118 both become kTimeout.
    switch (code) {
    case -3:
        return kOperationCanceled;
    case -7:
    case -118:
        return kTimeout;
    case -100:
    case -101:
        return kConnectionReset;
    case -102:
    case -104:
        return kCannotConnect;
    case -103:
        return kConnectionAborted;
    case -105:
    case -137:
        return kHostNameNotResolved;
    case -106:
        return kDisconnected;
    case -109:
        return kServerUnreachable;
    case -310:
        return kRedirectFailed;
    case -320:
    case -324:
        return kInvalidServerResponse;
    case -200:
        return kCommonNameIncorrect;
    case -201:
        return kCertificateExpired;
    case -206:
        return kCertificateRevoked;
    // A certificate error without a case of its own still gets the general certificate status,
    // because its domain tells it apart.
    default:
        return info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain
                   ? kCertificateInvalid
                   : kUnknown;
    }
}

// The web channel's page client, read from the channel library's resources.
QString webChannelClient() {
    // A resource that cannot be opened gives an empty string, which installBridge takes as
    // failure.
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString pageScript(const QString &name) {
    QFile file(QStringLiteral(":/quorlan/webview/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What the page learns of its connection, as JSON text.
std::string securityState(const QUrl &url, bool certificateRefused) {
    const QString scheme = url.scheme();
    const char *state = "neutral";
    // Tested first, so an https address with a refused certificate counts as insecure. Schemes in
    // neither branch, such as about, stay neutral.
    if (certificateRefused || scheme == QLatin1String("http"))
        state = "insecure";
    else if (scheme == QLatin1String("https") ||
             scheme == QLatin1String(island_origin::kScheme.data(),
                                     static_cast<qsizetype>(island_origin::kScheme.size())))
        state = "secure";
    return nlohmann::json{{"securityState", state},
                          {"url", qn::toUtf8Strict(url.toString(QUrl::FullyEncoded))}}
        .dump();
}

void switchOffBrowserInterface(QWebEngineView &view, QWebEngineSettings &settings) {
    view.setContextMenuPolicy(Qt::NoContextMenu);
    // Nothing the page does reaches the clipboard or takes the window's
    // focus on its own. Windows stay allowed to be asked for, so the island
    // policy sees each request, refuses it and reports it.
    settings.setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings.setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings.setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    settings.setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings.setAttribute(QWebEngineSettings::SpatialNavigationEnabled, false);
    settings.setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    // A failed load shows no built-in error page; the application learns of it through
    // onLoadError.
    settings.setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings.setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // Keeps the browser from handing links with unknown schemes to other programs.
    settings.setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    // Element full screen stays inside the view; the page reports it.
    settings.setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
}

} // namespace

Webview::Webview(WebviewHost &host)
    : host_(host) {
    // The page and both interceptors report through this one function. It captures this object, so
    // none of them may call it after the destructor has run.
    const auto report = [this](std::string_view what, const QUrl &url) {
        reportBlocked(what, url);
    };
    view_ = new QWebEngineView;
    page_ = new IslandPage(host.profile(), report, view_);
    // The profile's interceptor keeps a pointer to allowedHosts_, so the list must stay in place
    // until removeView.
    interceptorRegistration_ = host.requestInterceptor().addView(allowedHosts_, report);
    page_->setUrlRequestInterceptor(new IslandRequestInterceptor(allowedHosts_, report, page_));
    switchOffBrowserInterface(*view_, *page_->settings());
    page_->setBackgroundColor(Qt::white);
    page_->setZoomFactor(1.0);
    connectPageSignals();
    installInputFilter();
    // Installed before any load, since the scripts have to be there when a document is created.
    const bool bridged = installBridge();
    view_->setPage(page_);
    // A starting size that holds until setSurfaceSize or a layout gives the real one.
    view_->resize(1280, 720);
    // Without the bridge the widget still exists, but setSurfaceSize ignores its calls.
    valid_ = bridged;
}

Webview::~Webview() {
    // Closing moves the focus; that loss is not the page's to report.
    callbacks_.onFocusChanged = nullptr;
    // The profile's interceptor outlives this view and would go on using its host list and
    // reporter.
    host_.requestInterceptor().removeView(interceptorRegistration_);
    // Deleting a widget that has the focus can make the application signal a focus change, and the
    // handler would then look at a view that is half destroyed.
    QObject::disconnect(focusConnection_);
    QObject::disconnect(downloadConnection_);
    delete view_.data();
}

bool Webview::installBridge() {
    const QString client = webChannelClient();
    const QString bridge = pageScript(QStringLiteral("page_bridge.js"));
    const QString guard = pageScript(QStringLiteral("island_guard.js"));
    // All three texts are checked before anything is made, so a missing one leaves no half-built
    // bridge on the page.
    if (client.isEmpty() || bridge.isEmpty() || guard.isEmpty())
        return false;
    auto *channel = new QWebChannel(page_);
    // The channel owns the endpoint and the page owns the channel, so both go when the page does.
    endpoint_ = new WebMessageEndpoint(
        [this](const std::string &json) {
            // Only the island speaks to the application: a document that
            // got past the navigation policy is not heard.
            const bool fromIsland =
                isIslandNavigationAllowed(page_->url().toString(QUrl::FullyEncoded).toStdString());
            // The address is read when the message arrives, so a page that has since moved off the
            // island is silenced even if its scripts were injected earlier.
            if (fromIsland && callbacks_.onWebMessageReceived)
                callbacks_.onWebMessageReceived(json);
        },
        channel);
    // Registered before the channel is attached, so the page's client finds the object in its
    // first exchange.
    channel->registerObject(QLatin1String(WebMessageEndpoint::kObjectName), endpoint_);
    // The scripts below must run in this same world, because the channel's transport exists only
    // there.
    page_->setWebChannel(channel, QWebEngineScript::MainWorld);

    // In the page's own world and every frame, before any page script.
    QWebEngineScript guardScript;
    guardScript.setName(QStringLiteral("quorlan-island-guard"));
    guardScript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    guardScript.setWorldId(QWebEngineScript::MainWorld);
    guardScript.setRunsOnSubFrames(true);
    // The prefix comes from the constant that isIslandNavigationAllowed uses, so the script and
    // the native check agree. The replacement works on a copy and covers every occurrence.
    guardScript.setSourceCode(QString(guard).replace(
        QStringLiteral("ISLAND_PREFIX"),
        QLatin1String(island_origin::kPrefix.data(),
                      static_cast<qsizetype>(island_origin::kPrefix.size()))));
    page_->scripts().insert(guardScript);

    QWebEngineScript script;
    script.setName(QStringLiteral("quorlan-page-bridge"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    // Only the main frame gets the bridge; the guard above goes into subframes too.
    script.setRunsOnSubFrames(false);
    // One function encloses both texts, so the bridge can use the client's names without adding
    // them to the page's globals. The two-argument arg fills both places in one pass; chained
    // calls would also replace a "%2" found inside the client's text. The line break between them
    // keeps a closing line comment in the client from swallowing the bridge.
    script.setSourceCode(
        QStringLiteral("(function () {\n'use strict';\n%1\n%2\n})();").arg(client, bridge));
    page_->scripts().insert(script);
    return true;
}

// The page is the context of each connection, so they end with it. The two signals that come from
// the profile and the application are also kept as handles for the destructor to cut earlier.
void Webview::connectPageSignals() {
    IslandPage *page = page_;
    QObject::connect(
        page, &QWebEnginePage::loadingChanged, page, [this](const QWebEngineLoadingInfo &info) {
            if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
                if (callbacks_.onLoadingStateChanged)
                    callbacks_.onLoadingStateChanged(WebviewLoadingState::Loading);
                return;
            }
            // The error goes out before NavigationCompleted, so the application knows the cause
            // when it hears that loading is over. A stopped load counts as an error too.
            if (info.status() != QWebEngineLoadingInfo::LoadSucceededStatus &&
                callbacks_.onLoadError)
                callbacks_.onLoadError(webErrorStatus(info));
            if (callbacks_.onLoadingStateChanged)
                callbacks_.onLoadingStateChanged(WebviewLoadingState::NavigationCompleted);
            // Sent only on success; a refused certificate is reported by the certificateError
            // handler below.
            if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus &&
                callbacks_.onSecurityStateChanged)
                callbacks_.onSecurityStateChanged(securityState(info.url(), false));
            // A navigation within the page or a reload changes no address
            // but may change the history.
            if (callbacks_.onHistoryChanged)
                callbacks_.onHistoryChanged(page_->history()->canGoBack(),
                                            page_->history()->canGoForward());
        });
    // The error is neither accepted nor deferred, so Qt WebEngine rejects the certificate, and the
    // state sent is the insecure one.
    QObject::connect(page, &QWebEnginePage::certificateError, page,
                     [this](const QWebEngineCertificateError &error) {
                         if (callbacks_.onSecurityStateChanged)
                             callbacks_.onSecurityStateChanged(securityState(error.url(), true));
                     });
    QObject::connect(page, &QWebEnginePage::urlChanged, page, [this, page](const QUrl &url) {
        if (callbacks_.onUrlChanged)
            callbacks_.onUrlChanged(qn::toUtf8Strict(url.toString(QUrl::FullyEncoded)));
        if (callbacks_.onHistoryChanged)
            callbacks_.onHistoryChanged(page->history()->canGoBack(),
                                        page->history()->canGoForward());
    });
    QObject::connect(page, &QWebEnginePage::titleChanged, page, [this](const QString &title) {
        if (callbacks_.onDocumentTitleChanged)
            callbacks_.onDocumentTitleChanged(qn::toUtf8Strict(title));
    });
    QObject::connect(page, &QWebEnginePage::fullScreenRequested, page,
                     [this](QWebEngineFullScreenRequest request) {
                         // Both entering and leaving full screen arrive as requests and need
                         // accepting; toggleOn tells them apart.
                         request.accept();
                         if (callbacks_.onContainsFullScreenElementChanged)
                             callbacks_.onContainsFullScreenElementChanged(request.toggleOn());
                     });
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                         if (callbacks_.onProcessFailed)
                             callbacks_.onProcessFailed(kRenderProcessExited, failureReason(status),
                                                        exitCode);
                     });
    // The profile signals the downloads of all its pages, so the comparison keeps this view to its
    // own. The download is reported but not accepted, and Qt WebEngine cancels one that nobody
    // accepts.
    downloadConnection_ =
        QObject::connect(&host_.profile(), &QWebEngineProfile::downloadRequested, page,
                         [this, page](QWebEngineDownloadRequest *download) {
                             if (download->page() == page)
                                 reportBlocked(blocked::kDownload, download->url());
                         });
    focusConnection_ =
        QObject::connect(qApp, &QApplication::focusChanged, page, [this](QWidget *, QWidget *now) {
            // The browser may give the focus to a child of the view, so descendants count as well.
            // The new widget is null when the application loses the focus, which reads as
            // unfocused.
            const bool focused = now && view_ && (now == view_ || view_->isAncestorOf(now));
            // Focus moving between two widgets inside the view changes nothing for the
            // application.
            if (focused == focused_)
                return;
            focused_ = focused;
            if (callbacks_.onFocusChanged)
                callbacks_.onFocusChanged(focused);
        });
}

void Webview::reportBlocked(std::string_view what, const QUrl &url) {
    if (callbacks_.onBlocked)
        callbacks_.onBlocked(what, qn::toUtf8Strict(url.toString(QUrl::FullyEncoded)));
}

void Webview::setSurfaceSize(std::uint64_t width, std::uint64_t height, float scale, double left,
                             double top) {
    if (!valid_ || !view_)
        return;
    // Kept even when the size is zero or unchanged, so a pure move is recorded without a resize or
    // a callback.
    position_ = QPointF(left, top);
    if (width == 0 || height == 0)
        return;
    // A second call with 800 by 600 at scale 1 stops here, while the same size at scale 2 goes on.
    // A NaN scale counts as a change on every call.
    const bool sizeChanged =
        width != width_ || height != height_ || std::isnan(scale) || scale != scale_;
    if (!sizeChanged)
        return;
    width_ = width;
    height_ = height;
    scale_ = scale;
    // Inside a texture the layout sizes the widget; Qt applies the scale.
    if (!view_->parentWidget())
        view_->resize(static_cast<int>(std::min<std::uint64_t>(width, QWIDGETSIZE_MAX)),
                      static_cast<int>(std::min<std::uint64_t>(height, QWIDGETSIZE_MAX)));
    // Gets the size as asked for, not the widget's, which is capped at QWIDGETSIZE_MAX so that the
    // conversion to int cannot overflow.
    if (callbacks_.onSurfaceSizeChanged)
        callbacks_.onSurfaceSizeChanged(width, height);
}

void Webview::setAllowedResourceHosts(const std::vector<std::string> &patterns) {
    // Changed in place because the interceptors hold on to this very object; the new list counts
    // from their next request. The argument must not be allowedHosts_ itself, as it would be
    // emptied before it is read.
    allowedHosts_.clear();
    for (const std::string &pattern : patterns) {
        // An empty pattern matches no host, so leaving it out changes no decision.
        if (!pattern.empty())
            allowedHosts_.push_back(pattern);
    }
}

} // namespace quorlan::webview
