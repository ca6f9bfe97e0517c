/*
 * Checks the list of cookies that is kept beside the browser's own store. Setting a cookie must
 * predict at once what the browser will keep, and the store's later reports must confirm or
 * correct that prediction without leaving duplicates. The tests compare the whole list as text,
 * including its order.
 */
#include "cookie_list.h"

#include <gtest/gtest.h>

namespace quorlan::webview {
namespace {

// A fixed time handed to each set, so that expiry does not depend on the clock of the machine.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// The defaults make a plain cookie without an expiry date, so each case spells out only what it is
// about.
QNetworkCookie cookie(const char *name, const char *value, const char *domain, bool secure = false,
                      QNetworkCookie::SameSite sameSite = QNetworkCookie::SameSite::Lax) {
    QNetworkCookie made(name, value);
    made.setDomain(QString::fromLatin1(domain));
    made.setPath(QStringLiteral("/"));
    made.setSecure(secure);
    made.setSameSitePolicy(sameSite);
    return made;
}

// Writes each cookie as name=value@domain, for example a=1@.example.test, so a failure shows which
// part differs.
std::vector<QByteArray> values(const CookieList &list) {
    std::vector<QByteArray> out;
    for (const QNetworkCookie &kept : list.cookies())
        out.push_back(kept.name() + '=' + kept.value() + '@' + kept.domain().toLatin1());
    return out;
}

// The __Host- cookie is secure and has the path "/", so its domain alone is the reason it is left
// out.
TEST(CookieListTest, ACookieSetCountsAtOnceAsTheBrowserKeepsIt) {
    const struct Case {
        const char *what;
        QNetworkCookie given;
        std::vector<QByteArray> listed;
    } cases[] = {
        {"a domain name covers its subdomains",
         cookie("a", "1", "Example.TEST"),
         {"a=1@.example.test"}},
        {"a domain already marked stays", cookie("a", "1", ".example.test"), {"a=1@.example.test"}},
        {"an address stays as it is", cookie("a", "1", "127.0.0.1"), {"a=1@127.0.0.1"}},
        {"SameSite=None needs a secure cookie",
         cookie("a", "1", "example.test", false, QNetworkCookie::SameSite::None),
         {}},
        {"a secure SameSite=None cookie is kept",
         cookie("a", "1", "example.test", true, QNetworkCookie::SameSite::None),
         {"a=1@.example.test"}},
        {"a __Secure- name needs a secure cookie", cookie("__Secure-a", "1", "example.test"), {}},
        {"a __Host- name may not name a domain", cookie("__Host-a", "1", "example.test", true), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new list for each case, so that no cookie carries over into the next.
        CookieList list;
        list.set(c.given, kNow);
        EXPECT_EQ(values(list), c.listed);
    }
}

TEST(CookieListTest, SettingReplacesItsNamesakeAndAnExpiredOneDeletesIt) {
    CookieList list;
    list.set(cookie("a", "1", "example.test"), kNow);
    list.set(cookie("b", "1", "example.test"), kNow);
    list.set(cookie("a", "2", "example.test"), kNow);
    // The replaced cookie moves to the end: a was set first, yet its new value comes after b.
    EXPECT_EQ(values(list), (std::vector<QByteArray>{"b=1@.example.test", "a=2@.example.test"}));

    QNetworkCookie expired = cookie("a", "3", "example.test");
    // An expiry equal to the current time already counts as expired. The cookie deletes its
    // namesake and is not listed itself; one second later, as below, is enough to be kept.
    expired.setExpirationDate(kNow);
    list.set(expired, kNow);
    EXPECT_EQ(values(list), std::vector<QByteArray>{"b=1@.example.test"});

    QNetworkCookie later = cookie("c", "1", "example.test");
    later.setExpirationDate(kNow.addSecs(1));
    list.set(later, kNow);
    EXPECT_EQ(values(list), (std::vector<QByteArray>{"b=1@.example.test", "c=1@.example.test"}));
}

TEST(CookieListTest, TheStoresReportsConfirmOrCorrectTheList) {
    CookieList list;
    list.set(cookie("a", "1", "example.test"), kNow);
    // The store reports the cookie it took, in its own form.
    list.added(cookie("a", "1", ".example.test"));
    // A cookie the list did not know, as when a page sets one. Its domain stays without a leading
    // dot, unlike one passed to set.
    list.added(cookie("page", "p", "other.test"));
    EXPECT_EQ(values(list), (std::vector<QByteArray>{"a=1@.example.test", "page=p@other.test"}));

    list.removed(cookie("page", "p", "other.test"));
    // The dotted domain is needed to match, since set stored the cookie in that form.
    list.remove(cookie("a", "1", ".example.test"));
    EXPECT_TRUE(list.cookies().empty());

    // One cookie set here and one reported by the store, to show that clear drops both kinds.
    list.set(cookie("a", "1", "example.test"), kNow);
    list.added(cookie("b", "1", ".example.test"));
    list.clear();
    EXPECT_TRUE(list.cookies().empty());
}

} // namespace
} // namespace quorlan::webview
