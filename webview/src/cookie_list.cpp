#include "cookie_list.h"

#include <QHostAddress>
#include <algorithm>

namespace quorlan::webview {

QNetworkCookie CookieList::asStored(QNetworkCookie cookie) {
    const QString domain = cookie.domain();
    if (!domain.isEmpty() && !domain.startsWith(QLatin1Char('.')) && QHostAddress(domain).isNull())
        cookie.setDomain(QLatin1Char('.') + domain.toLower());
    else
        cookie.setDomain(domain.toLower());
    return cookie;
}

bool CookieList::acceptedByBrowser(const QNetworkCookie &cookie) {
    if (cookie.isSecure())
        return !cookie.name().startsWith("__Host-");
    return cookie.sameSitePolicy() != QNetworkCookie::SameSite::None &&
           !cookie.name().startsWith("__Secure-") && !cookie.name().startsWith("__Host-");
}

void CookieList::set(const QNetworkCookie &cookie, const QDateTime &now) {
    if (!acceptedByBrowser(cookie))
        return;
    const QNetworkCookie stored = asStored(cookie);
    const bool expired = !stored.isSessionCookie() && stored.expirationDate() <= now;
    erase(stored);
    if (!expired)
        cookies_.push_back(stored);
}

void CookieList::remove(const QNetworkCookie &cookie) {
    erase(cookie);
}

void CookieList::clear() {
    cookies_.clear();
}

void CookieList::added(const QNetworkCookie &cookie) {
    erase(cookie);
    cookies_.push_back(cookie);
}

void CookieList::removed(const QNetworkCookie &cookie) {
    erase(cookie);
}

void CookieList::erase(const QNetworkCookie &cookie) {
    std::erase_if(cookies_,
                  [&](const QNetworkCookie &kept) { return kept.hasSameIdentifier(cookie); });
}

} // namespace quorlan::webview
