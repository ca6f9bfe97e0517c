// The cookie operations of Webview, over its host's profile.
#include "webview.h"
#include "webview_host.h"

#include <QDateTime>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <qn/toolkit/strict_utf8.h>

namespace quorlan::webview {

namespace {

// A conversion that yields no value becomes an empty QString, so callers see no separate error.
QString toQString(const std::string &utf8) {
    return qn::fromUtf8Strict(utf8).value_or(QString());
}

std::string toText(const QByteArray &bytes) {
    return qn::toUtf8Strict(QString::fromUtf8(bytes));
}

WebviewCookie toWebviewCookie(const QNetworkCookie &cookie) {
    WebviewCookie out;
    out.name = toText(cookie.name());
    out.value = toText(cookie.value());
    out.domain = qn::toUtf8Strict(cookie.domain());
    out.path = qn::toUtf8Strict(cookie.path());
    out.isSession = cookie.isSessionCookie();
    // Qt counts milliseconds, the channel seconds: 1700000000500 ms becomes 1700000000.5. A
    // session cookie gets -1, which setCookie reads back as no expiry date.
    out.expires = out.isSession
                      ? -1.0
                      : static_cast<double>(cookie.expirationDate().toMSecsSinceEpoch()) / 1000.0;
    out.isSecure = cookie.isSecure();
    out.isHttpOnly = cookie.isHttpOnly();
    // The channel's numbers are 0 for None, 1 for Lax and 2 for Strict; setCookie maps them back
    // the same way. A cookie without a stated policy falls into the default and is reported as
    // Lax.
    switch (cookie.sameSitePolicy()) {
    case QNetworkCookie::SameSite::None:
        out.sameSite = 0;
        break;
    case QNetworkCookie::SameSite::Strict:
        out.sameSite = 2;
        break;
    default:
        out.sameSite = 1;
        break;
    }
    return out;
}

// Whether the browser would send the cookie with a request to the URL.
bool cookieMatches(const QNetworkCookie &cookie, const QUrl &url) {
    if (cookie.isSecure() && url.scheme() != QLatin1String("https"))
        return false;
    const QString host = url.host().toLower();
    QString domain = cookie.domain().toLower();
    // A leading dot marks a cookie that subdomains share; without it only the exact host matches.
    // The suffix test puts the dot back, so ".b.test" matches "b.test" and "a.b.test" but not
    // "ab.test".
    const bool hostOnly = !domain.startsWith(QLatin1Char('.'));
    if (!hostOnly)
        domain.remove(0, 1);
    const bool domainMatches =
        host == domain || (!hostOnly && host.endsWith(QLatin1Char('.') + domain));
    if (!domainMatches)
        return false;
    const QString cookiePath = cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path();
    const QString path = url.path().isEmpty() ? QStringLiteral("/") : url.path();
    // The prefix must end at a path segment: "/app" covers "/app" and "/app/x" but not "/apple".
    // Equality is tested first, so a path that gets to the last test is longer than the cookie's
    // and the index is in range.
    return path == cookiePath ||
           (path.startsWith(cookiePath) &&
            (cookiePath.endsWith(QLatin1Char('/')) || path.at(cookiePath.size()) == '/'));
}

} // namespace

// The callback runs once, before this returns, and gets converted copies rather than the host's
// list. An empty URL selects every cookie of the profile; a URL that is given must be valid and
// have a host.
void Webview::getCookies(
    const std::string &url,
    const std::function<void(bool ok, const std::vector<WebviewCookie> &)> &callback) {
    if (!valid_) {
        callback(false, {});
        return;
    }
    const QUrl address(toQString(url));
    if (!url.empty() && (!address.isValid() || address.host().isEmpty())) {
        callback(false, {});
        return;
    }
    std::vector<WebviewCookie> cookies;
    for (const QNetworkCookie &cookie : host_.cookies()) {
        if (url.empty() || cookieMatches(cookie, address))
            cookies.push_back(toWebviewCookie(cookie));
    }
    callback(true, cookies);
}

bool Webview::setCookie(const WebviewCookie &cookie) {
    if (!valid_ || cookie.name.empty() || cookie.domain.empty())
        return false;
    QNetworkCookie made(QByteArray::fromStdString(cookie.name),
                        QByteArray::fromStdString(cookie.value));
    made.setDomain(toQString(cookie.domain));
    made.setPath(cookie.path.empty() ? QStringLiteral("/") : toQString(cookie.path));
    // Zero is a real date, the epoch; only a negative value leaves the expiry unset and so makes a
    // session cookie. For example, 1.5 becomes 1500 ms.
    if (cookie.expires >= 0)
        made.setExpirationDate(
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(cookie.expires * 1000.0)));
    made.setSecure(cookie.isSecure);
    made.setHttpOnly(cookie.isHttpOnly);
    made.setSameSitePolicy(cookie.sameSite == 0   ? QNetworkCookie::SameSite::None
                           : cookie.sameSite == 2 ? QNetworkCookie::SameSite::Strict
                                                  : QNetworkCookie::SameSite::Lax);
    // The store works asynchronously, so the list is updated in the same step and a getCookies
    // right after this already sees the cookie. True means the cookie was handed over, not that
    // the store has confirmed it.
    host_.profile().cookieStore()->setCookie(made);
    host_.cookieList().set(made, QDateTime::currentDateTimeUtc());
    return true;
}

// An empty URL deletes the name on every domain and path. The result is true even when no cookie
// matched.
bool Webview::deleteCookies(const std::string &name, const std::string &url) {
    if (!valid_)
        return false;
    const QUrl address(toQString(url));
    const QByteArray wanted = QByteArray::fromStdString(name);
    // Copied: deleting changes the list.
    const std::vector<QNetworkCookie> cookies = host_.cookies();
    for (const QNetworkCookie &cookie : cookies) {
        if (cookie.name() == wanted && (url.empty() || cookieMatches(cookie, address))) {
            host_.profile().cookieStore()->deleteCookie(cookie);
            host_.cookieList().remove(cookie);
        }
    }
    return true;
}

bool Webview::clearCookies() {
    if (!valid_)
        return false;
    host_.profile().cookieStore()->deleteAllCookies();
    host_.cookieList().clear();
    return true;
}

} // namespace quorlan::webview
