#pragma once

#include <QWebEnginePage>
#include <functional>
#include <string_view>

namespace quorlan::webview {

// A page that stays inside the island: top-level and frame navigations
// outside it, new windows, script dialogs and file choosers are refused and
// reported; nothing is ever shown to the user for them. The island guard
// script reports the features it takes away through the console.
class IslandPage : public QWebEnginePage {
    Q_OBJECT

public:
    using BlockedReporter = std::function<void(std::string_view what, const QUrl &url)>;

    IslandPage(QWebEngineProfile &profile, BlockedReporter reportBlocked, QObject *parent);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;

private:
    BlockedReporter reportBlocked_;
};

} // namespace quorlan::webview
