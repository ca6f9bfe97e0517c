/*
 * Blocks a page's request when the island policy refuses its URL, then reports it. The host list
 * is held by reference, so the owner's changes count from the next request on, and the list must
 * outlive the interceptor.
 */
#include "island_request_interceptor.h"

#include "island_policy.h"

namespace quorlan::webview {

IslandRequestInterceptor::IslandRequestInterceptor(const std::vector<std::string> &allowedHosts,
                                                   IslandPage::BlockedReporter reportBlocked,
                                                   QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , allowedHosts_(allowedHosts)
    , reportBlocked_(std::move(reportBlocked)) {}

void IslandRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info) {
    const QUrl url = info.requestUrl();
    if (isIslandResourceAllowed(url.toString(QUrl::FullyEncoded).toStdString(), allowedHosts_))
        return;
    info.block(true);
    reportBlocked_(blocked::kResource, url);
}

} // namespace quorlan::webview
