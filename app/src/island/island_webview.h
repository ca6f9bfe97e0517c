#pragma once

#include "webview_client/webview_events.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace quorlan::island {

// One browser view as a web-view island host drives it. A host makes a new
// one for every start and restart of its island and disposes it at teardown.
// The signals are the view's four streams: the page's raw texts, process
// failures, what the island policy refused, and failed page loads.
class IslandWebview : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QCoro::Task<> initialize() = 0;
    // Patterns of hosts that resource requests may reach besides the
    // island's own: an exact host, or "*." and a domain.
    virtual QCoro::Task<> setAllowedResourceHosts(QStringList hosts) = 0;
    virtual QCoro::Task<> setVisible(bool visible) = 0;
    virtual QCoro::Task<> loadUrl(QString url) = 0;
    // Delivers one JSON text to the page.
    virtual QCoro::Task<> post(QString json) = 0;
    virtual QCoro::Task<> moveFocus() = 0;
    // Gives the keyboard back to the application's window.
    virtual QCoro::Task<> reclaimFocus() = 0;
    virtual QCoro::Task<std::optional<QByteArray>> capturePreview() = 0;
    virtual QCoro::Task<> dispose() = 0;
    // The element that shows the view; the caller owns it (through `parent`).
    virtual QWidget *buildView(QWidget *parent) = 0;

signals:
    void message(const QString &text);
    void processFailure(const quorlan::webview_client::WebviewProcessFailure &failure);
    void blocked(const quorlan::webview_client::WebviewBlockedEvent &event);
    void loadError(const QString &text);
};

} // namespace quorlan::island
