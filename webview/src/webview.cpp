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
    default:
        return kReasonUnexpected;
    }
}

// The web error status the application knows for a browser network error.
std::int32_t webErrorStatus(const QWebEngineLoadingInfo &info) {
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
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpErrorDomain) {
        if (code == 401)
            return kCredentialsRequired;
        return code == 407 ? kProxyCredentialsRequired : kUnknown;
    }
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
    default:
        return info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain
                   ? kCertificateInvalid
                   : kUnknown;
    }
}

// The web channel's page client, read from the channel library's resources.
QString webChannelClient() {
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString pageScript(const QString &name) {
    QFile file(QStringLiteral(":/quorlan/webview/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void switchOffBrowserInterface(QWebEngineView &view, QWebEngineSettings &settings) {
    view.setContextMenuPolicy(Qt::NoContextMenu);
    settings.setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings.setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings.setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    // Element full screen stays inside the view; the page reports it.
    settings.setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
}

} // namespace

Webview::Webview(WebviewHost &host)
    : m_host(host) {
    const auto report = [this](std::string_view what, const QUrl &url) {
        reportBlocked(what, url);
    };
    m_view = new QWebEngineView;
    m_page = new IslandPage(host.profile(), report, m_view);
    m_interceptorRegistration = host.requestInterceptor().addView(m_allowedHosts, report);
    m_page->setUrlRequestInterceptor(new IslandRequestInterceptor(m_allowedHosts, report, m_page));
    switchOffBrowserInterface(*m_view, *m_page->settings());
    m_page->setBackgroundColor(Qt::white);
    m_page->setZoomFactor(1.0);
    connectPageSignals();
    const bool bridged = installBridge();
    m_view->setPage(m_page);
    m_view->resize(1280, 720);
    m_valid = bridged;
}

Webview::~Webview() {
    // Closing moves the focus; that loss is not the page's to report.
    m_callbacks.onFocusChanged = nullptr;
    m_host.requestInterceptor().removeView(m_interceptorRegistration);
    QObject::disconnect(m_focusConnection);
    QObject::disconnect(m_downloadConnection);
    delete m_view.data();
}

bool Webview::installBridge() {
    const QString client = webChannelClient();
    const QString bridge = pageScript(QStringLiteral("page_bridge.js"));
    const QString guard = pageScript(QStringLiteral("island_guard.js"));
    if (client.isEmpty() || bridge.isEmpty() || guard.isEmpty())
        return false;
    auto *channel = new QWebChannel(m_page);
    m_endpoint = new WebMessageEndpoint(
        [this](const std::string &json) {
            // Only the island speaks to the application: a document that
            // got past the navigation policy is not heard.
            const bool fromIsland =
                isIslandNavigationAllowed(m_page->url().toString(QUrl::FullyEncoded).toStdString());
            if (fromIsland && m_callbacks.onWebMessageReceived)
                m_callbacks.onWebMessageReceived(json);
        },
        channel);
    channel->registerObject(QLatin1String(WebMessageEndpoint::kObjectName), m_endpoint);
    m_page->setWebChannel(channel, QWebEngineScript::MainWorld);

    // In the page's own world and every frame, before any page script.
    QWebEngineScript guardScript;
    guardScript.setName(QStringLiteral("quorlan-island-guard"));
    guardScript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    guardScript.setWorldId(QWebEngineScript::MainWorld);
    guardScript.setRunsOnSubFrames(true);
    guardScript.setSourceCode(QString(guard).replace(
        QStringLiteral("ISLAND_PREFIX"),
        QLatin1String(island_origin::kPrefix.data(),
                      static_cast<qsizetype>(island_origin::kPrefix.size()))));
    m_page->scripts().insert(guardScript);

    QWebEngineScript script;
    script.setName(QStringLiteral("quorlan-page-bridge"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(
        QStringLiteral("(function () {\n'use strict';\n%1\n%2\n})();").arg(client, bridge));
    m_page->scripts().insert(script);
    return true;
}

void Webview::connectPageSignals() {
    IslandPage *page = m_page;
    QObject::connect(
        page, &QWebEnginePage::loadingChanged, page, [this](const QWebEngineLoadingInfo &info) {
            if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
                if (m_callbacks.onLoadingStateChanged)
                    m_callbacks.onLoadingStateChanged(WebviewLoadingState::Loading);
                return;
            }
            if (info.status() != QWebEngineLoadingInfo::LoadSucceededStatus &&
                m_callbacks.onLoadError)
                m_callbacks.onLoadError(webErrorStatus(info));
            if (m_callbacks.onLoadingStateChanged)
                m_callbacks.onLoadingStateChanged(WebviewLoadingState::NavigationCompleted);
        });
    QObject::connect(page, &QWebEnginePage::urlChanged, page, [this, page](const QUrl &url) {
        if (m_callbacks.onUrlChanged)
            m_callbacks.onUrlChanged(qn::toUtf8Strict(url.toString(QUrl::FullyEncoded)));
        if (m_callbacks.onHistoryChanged)
            m_callbacks.onHistoryChanged(page->history()->canGoBack(),
                                         page->history()->canGoForward());
    });
    QObject::connect(page, &QWebEnginePage::titleChanged, page, [this](const QString &title) {
        if (m_callbacks.onDocumentTitleChanged)
            m_callbacks.onDocumentTitleChanged(qn::toUtf8Strict(title));
    });
    QObject::connect(page, &QWebEnginePage::fullScreenRequested, page,
                     [this](QWebEngineFullScreenRequest request) {
                         request.accept();
                         if (m_callbacks.onContainsFullScreenElementChanged)
                             m_callbacks.onContainsFullScreenElementChanged(request.toggleOn());
                     });
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                         if (m_callbacks.onProcessFailed)
                             m_callbacks.onProcessFailed(kRenderProcessExited,
                                                         failureReason(status), exitCode);
                     });
    m_downloadConnection =
        QObject::connect(&m_host.profile(), &QWebEngineProfile::downloadRequested, page,
                         [this, page](QWebEngineDownloadRequest *download) {
                             if (download->page() == page)
                                 reportBlocked(blocked::kDownload, download->url());
                         });
    m_focusConnection =
        QObject::connect(qApp, &QApplication::focusChanged, page, [this](QWidget *, QWidget *now) {
            const bool focused = now && m_view && (now == m_view || m_view->isAncestorOf(now));
            if (focused == m_focused)
                return;
            m_focused = focused;
            if (m_callbacks.onFocusChanged)
                m_callbacks.onFocusChanged(focused);
        });
}

void Webview::reportBlocked(std::string_view what, const QUrl &url) {
    if (m_callbacks.onBlocked)
        m_callbacks.onBlocked(what, qn::toUtf8Strict(url.toString(QUrl::FullyEncoded)));
}

void Webview::setSurfaceSize(std::uint64_t width, std::uint64_t height, float scale, double,
                             double) {
    if (!m_valid || !m_view || width == 0 || height == 0)
        return;
    const bool sizeChanged =
        width != m_width || height != m_height || std::isnan(scale) || scale != m_scale;
    if (!sizeChanged)
        return;
    m_width = width;
    m_height = height;
    m_scale = scale;
    // Inside a texture the layout sizes the widget; Qt applies the scale.
    if (!m_view->parentWidget())
        m_view->resize(static_cast<int>(std::min<std::uint64_t>(width, QWIDGETSIZE_MAX)),
                       static_cast<int>(std::min<std::uint64_t>(height, QWIDGETSIZE_MAX)));
    if (m_callbacks.onSurfaceSizeChanged)
        m_callbacks.onSurfaceSizeChanged(width, height);
}

void Webview::setAllowedResourceHosts(const std::vector<std::string> &patterns) {
    m_allowedHosts.clear();
    for (const std::string &pattern : patterns) {
        if (!pattern.empty())
            m_allowedHosts.push_back(pattern);
    }
}

} // namespace quorlan::webview
