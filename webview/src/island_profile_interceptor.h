#pragma once

#include "island_page.h"

#include <QWebEngineUrlRequestInterceptor>
#include <cstdint>
#include <string>
#include <vector>

namespace quorlan::webview {

// Guards every request the browser makes for the profile, also those no
// page makes itself: a shared or service worker's requests never reach a
// page's interceptor. A request does not say which view it serves, so what
// some view of the profile allows passes (each page's own interceptor then
// holds it to its own hosts) and a refusal is reported to every view.
// Runs on the UI thread, like the views that come and go.
class IslandProfileInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    using ViewId = std::uint64_t;

    explicit IslandProfileInterceptor(QObject *parent);

    // allowedHosts must outlive the registration.
    ViewId addView(const std::vector<std::string> &allowedHosts,
                   IslandPage::BlockedReporter reportBlocked);
    void removeView(ViewId id);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    struct View {
        ViewId id = 0;
        const std::vector<std::string> *allowedHosts = nullptr;
        IslandPage::BlockedReporter reportBlocked;
    };

    bool allows(const std::string &url) const;

    std::vector<View> views_;
    ViewId nextId_ = 1;
};

} // namespace quorlan::webview
