#pragma once

#include "island_file_resolver.h"

#include <QWebEngineUrlSchemeHandler>

namespace quorlan::webview {

// Serves island pages from the island folder under the island origin and
// nothing else: another host, a method other than GET, or a path the
// resolver refuses fails the request.
class IslandSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    explicit IslandSchemeHandler(QString islandFolder, QObject *parent = nullptr);

    // Registers the island scheme with the browser: a secure context with a
    // host and no port, no access to local files. Must run before the first
    // Qt WebEngine object is made; later calls change nothing.
    static void registerScheme();

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    IslandFileResolver resolver_;
};

} // namespace quorlan::webview
