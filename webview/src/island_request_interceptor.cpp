#include "island_request_interceptor.h"

#include "island_policy.h"

namespace quorlan::webview {

IslandRequestInterceptor::IslandRequestInterceptor(const std::vector<std::string> &allowedHosts,
                                                   IslandPage::BlockedReporter reportBlocked,
                                                   QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_allowedHosts(allowedHosts)
    , m_reportBlocked(std::move(reportBlocked)) {}

void IslandRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info) {
    const QUrl url = info.requestUrl();
    if (isIslandResourceAllowed(url.toString(QUrl::FullyEncoded).toStdString(), m_allowedHosts))
        return;
    info.block(true);
    m_reportBlocked(blocked::kResource, url);
}

} // namespace quorlan::webview
