#pragma once

#include <QDateTime>
#include <QNetworkCookie>
#include <vector>

namespace quorlan::webview {

// The cookies of one browser profile as the plug-in reports them. The
// profile's store holds a cookie back until its network side exists (a page
// load or a cache clear makes it) and tells of its changes only from then
// on; a cache clear later rebuilds that side and drops the notices still on
// their way. So what the plug-in sets or deletes counts at once, in the form
// the store will hold it, and the store's own reports confirm or correct it
// as they come.
class CookieList {
public:
    // A cookie the plug-in handed to the store. One the browser refuses is
    // not listed; an expired one deletes its namesake, as in the browser.
    void set(const QNetworkCookie &cookie, const QDateTime &now);
    // A cookie the plug-in asked the store to delete.
    void remove(const QNetworkCookie &cookie);
    void clear();

    // The store's own reports.
    void added(const QNetworkCookie &cookie);
    void removed(const QNetworkCookie &cookie);

    const std::vector<QNetworkCookie> &cookies() const { return cookies_; }

    // The cookie as the browser keeps it: a cookie given a domain name is
    // one for its subdomains too (".example.test"); an address stays as it is.
    static QNetworkCookie asStored(QNetworkCookie cookie);
    // Whether the browser takes the cookie at all: "SameSite=None" and the
    // "__Secure-" and "__Host-" names need a secure cookie, and a "__Host-"
    // cookie may name no domain, which every cookie set here does.
    static bool acceptedByBrowser(const QNetworkCookie &cookie);

private:
    void erase(const QNetworkCookie &cookie);

    std::vector<QNetworkCookie> cookies_;
};

} // namespace quorlan::webview
