#include "island_page.h"

#include "island_policy.h"

#include <QWebEngineNewWindowRequest>

namespace quorlan::webview {

namespace {
std::string urlText(const QUrl &url) {
    return url.toString(QUrl::FullyEncoded).toStdString();
}
} // namespace

IslandPage::IslandPage(QWebEngineProfile &profile, BlockedReporter reportBlocked, QObject *parent)
    : QWebEnginePage(&profile, parent)
    , m_reportBlocked(std::move(reportBlocked)) {
    // Leaving the request unanswered refuses it: no window is made.
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) {
                m_reportBlocked(blocked::kNewWindow, request.requestedUrl());
            });
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
                m_reportBlocked(blocked::kPermission, origin);
            });
}

bool IslandPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) {
    const std::string text = urlText(url);
    const bool allowed =
        isMainFrame ? isIslandNavigationAllowed(text) : isIslandFrameNavigationAllowed(text);
    if (!allowed)
        m_reportBlocked(isMainFrame ? blocked::kNavigation : blocked::kFrame, url);
    return allowed;
}

QWebEnginePage *IslandPage::createWindow(WebWindowType) {
    return nullptr;
}

void IslandPage::javaScriptAlert(const QUrl &securityOrigin, const QString &) {
    m_reportBlocked(blocked::kDialog, securityOrigin);
}

bool IslandPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &) {
    m_reportBlocked(blocked::kDialog, securityOrigin);
    return false;
}

bool IslandPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &, const QString &,
                                  QString *) {
    m_reportBlocked(blocked::kDialog, securityOrigin);
    return false;
}

void IslandPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                          const QString &message, int lineNumber,
                                          const QString &sourceID) {
    // The guard's report; a page that writes the same text only reports
    // itself.
    static const QString marker = QStringLiteral("QUORLAN_BLOCKED:");
    if (level == ErrorMessageLevel && message.startsWith(marker)) {
        const QStringView what = QStringView(message).mid(marker.size());
        if (what == QLatin1String(blocked::kWebRtc.data(), blocked::kWebRtc.size())) {
            m_reportBlocked(blocked::kWebRtc, url());
            return;
        }
        if (what == QLatin1String(blocked::kSharedWorker.data(), blocked::kSharedWorker.size())) {
            m_reportBlocked(blocked::kSharedWorker, url());
            return;
        }
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

QStringList IslandPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) {
    // A file dialog would open a window over the sitting and reach local
    // files: it is a dialog like the script dialogs, refused the same way.
    m_reportBlocked(blocked::kDialog, url());
    return {};
}

} // namespace quorlan::webview
