/*
 * Lets a profile request pass when the fixed island rules or the host list of some registered view
 * allow it, and otherwise blocks it and tells every view. Host lists are read through pointers at
 * request time, so a changed list counts without registering again.
 */
#include "island_profile_interceptor.h"

#include "island_policy.h"

#include <algorithm>

namespace quorlan::webview {

IslandProfileInterceptor::IslandProfileInterceptor(QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent) {}

IslandProfileInterceptor::ViewId
IslandProfileInterceptor::addView(const std::vector<std::string> &allowedHosts,
                                  IslandPage::BlockedReporter reportBlocked) {
    // Ids only count up, so a removed view's id does not come to name a later one.
    const ViewId id = nextId_++;
    views_.push_back({id, &allowedHosts, std::move(reportBlocked)});
    return id;
}

void IslandProfileInterceptor::removeView(ViewId id) {
    std::erase_if(views_, [id](const View &view) { return view.id == id; });
}

bool IslandProfileInterceptor::allows(const std::string &url) const {
    // An empty list leaves the island, blob, data and about URLs, which pass even with no view
    // registered.
    if (isIslandResourceAllowed(url, {}))
        return true;
    return std::any_of(views_.begin(), views_.end(), [&url](const View &view) {
        return isIslandResourceAllowed(url, *view.allowedHosts);
    });
}

void IslandProfileInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info) {
    const QUrl url = info.requestUrl();
    if (allows(url.toString(QUrl::FullyEncoded).toStdString()))
        return;
    info.block(true);
    // A report may close a view, which leaves the list: walk a copy.
    const std::vector<View> views = views_;
    for (const View &view : views)
        view.reportBlocked(blocked::kResource, url);
}

} // namespace quorlan::webview
