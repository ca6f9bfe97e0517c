#pragma once

#include "island_page.h"

#include <QWebEngineUrlRequestInterceptor>
#include <string>
#include <vector>

namespace quorlan::webview {

// Refuses every request of one page that leaves the island and its allowed
// hosts. Runs on the UI thread, like the owner that replaces the list.
class IslandRequestInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    IslandRequestInterceptor(const std::vector<std::string> &allowedHosts,
                             IslandPage::BlockedReporter reportBlocked, QObject *parent);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    const std::vector<std::string> &allowedHosts_;
    IslandPage::BlockedReporter reportBlocked_;
};

} // namespace quorlan::webview
