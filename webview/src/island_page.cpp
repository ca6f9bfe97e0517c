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
    , reportBlocked_(std::move(reportBlocked)) {
    // Leaving the request unanswered refuses it: no window is made.
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) {
                reportBlocked_(blocked::kNewWindow, request.requestedUrl());
            });
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
                reportBlocked_(blocked::kPermission, origin);
            });
}

bool IslandPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) {
    const std::string text = urlText(url);
    const bool allowed =
        isMainFrame ? isIslandNavigationAllowed(text) : isIslandFrameNavigationAllowed(text);
    if (allowed)
        return true;
    if (isExternalUri(text))
        reportBlocked_(blocked::kExternalUri, url);
    else
        reportBlocked_(isMainFrame ? blocked::kNavigation : blocked::kFrame, url);
    return false;
}

QWebEnginePage *IslandPage::createWindow(WebWindowType) {
    return nullptr;
}

void IslandPage::javaScriptAlert(const QUrl &securityOrigin, const QString &) {
    reportBlocked_(blocked::kDialog, securityOrigin);
}

bool IslandPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &) {
    reportBlocked_(blocked::kDialog, securityOrigin);
    return false;
}

bool IslandPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &, const QString &,
                                  QString *) {
    reportBlocked_(blocked::kDialog, securityOrigin);
    return false;
}

void IslandPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                          const QString &message, int lineNumber,
                                          const QString &sourceID) {
    // The guard's report: "QUORLAN_BLOCKED:<what>" and, after a space, the
    // refused address when it is not the page's own. A page that writes the
    // same text only reports itself.
    static const QString marker = QStringLiteral("QUORLAN_BLOCKED:");
    // The browser refuses a top document's navigation to a data: address
    // itself, before the page or the view could see it, and says so here.
    static const QString dataRefusal =
        QStringLiteral("Not allowed to navigate top frame to data URL: ");
    if (message.startsWith(dataRefusal)) {
        reportBlocked_(blocked::kNavigation, QUrl(message.mid(dataRefusal.size())));
        return;
    }
    if (level != ErrorMessageLevel || !message.startsWith(marker)) {
        QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
        return;
    }
    const QStringView report = QStringView(message).mid(marker.size());
    const qsizetype space = report.indexOf(QLatin1Char(' '));
    const QStringView what = space < 0 ? report : report.left(space);
    const QUrl refused = space < 0 ? url() : QUrl(report.mid(space + 1).toString());
    for (const std::string_view kind :
         {blocked::kWebRtc, blocked::kSharedWorker, blocked::kNavigation}) {
        if (what == QLatin1String(kind.data(), static_cast<qsizetype>(kind.size()))) {
            reportBlocked_(kind, refused);
            return;
        }
    }
}

QStringList IslandPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) {
    // A file dialog would open a window over the sitting and reach local
    // files: it is a dialog like the script dialogs, refused the same way.
    reportBlocked_(blocked::kDialog, url());
    return {};
}

} // namespace quorlan::webview
