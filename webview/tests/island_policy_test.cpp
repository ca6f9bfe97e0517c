/*
 * Tables of URLs and expected verdicts pin down which addresses an island page may open, embed or
 * fetch, and which belong to other programs. The parsing functions come first, since scheme and
 * host are what such decisions turn on, followed by the matching of a host against a pattern.
 * Navigation, frames and resources then get a table each, because the same URL may be allowed for
 * one and not for another. The functions are called with strings alone and share no state here, so
 * rows can be added in any order.
 */
#include "island_policy.h"

#include <gtest/gtest.h>

namespace quorlan::webview {
namespace {

// A row for the functions that answer yes or no about a URL. For the first three tables true means
// allowed; for the external links it means that the URL belongs to another program.
struct UrlCase {
    const char *url;
    bool expected;
};

TEST(IslandPolicyTest, ParsesSchemeAndHost) {
    struct Case {
        const char *url;
        const char *scheme;
        const char *host;
    };
    const Case cases[] = {
        {"HTTPS://Example.COM:8443/a", "https", "example.com"},
        {"quorlan-island://island.quorlan/page.html", "quorlan-island", "island.quorlan"},
        {"https://a.example\\evil.test/", "https", "a.example"},
        {"https://host?x#y", "https", "host"},
        {"https://user@host/", "https", ""},
        {"https://a@b@host/", "https", ""},
        {"https://[::1]/", "https", ""},
        {"https://:443/", "https", ""},
        {"https:/host/", "https", ""},
        {"https:", "https", ""},
        {"https://", "https", ""},
        {"about:blank", "about", ""},
        {":no-scheme", "", ""},
        {"1http://host/", "", ""},
        {"ht_tp://host/", "", ""},
        {"no colon", "", ""},
        {"a+b-c.d://Host", "a+b-c.d", "host"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(parseUrlScheme(c.url), c.scheme);
        EXPECT_EQ(parseUrlHost(c.url), c.host);
    }
}

TEST(IslandPolicyTest, MatchesAllowedHostPatterns) {
    struct Case {
        const char *host;
        const char *pattern;
        bool expected;
    };
    // "*." stands for one or more leading labels, so "a.b.example.com" matches but the bare
    // "example.com" does not. The dot is part of the comparison, which keeps "badexample.com" out.
    // A lone "*" or "*." is no wildcard for all hosts, and an empty host or pattern matches
    // nothing.
    const Case cases[] = {
        {"calc.example.com", "*.example.com", true},
        {"a.b.example.com", "*.EXAMPLE.com", true},
        {"example.com", "*.example.com", false},
        {"badexample.com", "*.example.com", false},
        {"service.test", "service.test", true},
        {"SERVICE.test", "service.TEST", true},
        {"sub.service.test", "service.test", false},
        {"anything", "*.", false},
        {"anything", "*", false},
        {"", "*.example.com", false},
        {"example.com", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.host) + " / " + c.pattern);
        EXPECT_EQ(matchesAllowedHost(c.host, c.pattern), c.expected);
    }
}

TEST(IslandPolicyTest, TopLevelNavigationStaysOnTheIslandOrigin) {
    // Stricter than comparing scheme and host: the slash after the host is required, and a port or
    // user information is refused. That slash is also what tells "island.quorlan/" from
    // "island.quorlan.evil.test/".
    const UrlCase cases[] = {
        {"quorlan-island://island.quorlan/", true},
        {"quorlan-island://island.quorlan/content.html?q=1#top", true},
        {"QUORLAN-ISLAND://ISLAND.QUORLAN/content.html", true},
        {"quorlan-island://island.quorlan", false},
        {"quorlan-island://island.quorlan:443/", false},
        {"quorlan-island://user@island.quorlan/", false},
        {"quorlan-island://island.quorlan@evil.test/", false},
        {"quorlan-island://island.quorlan.evil.test/", false},
        {"quorlan-island://other.quorlan/", false},
        {"https://island.quorlan/", false},
        {"http://island.quorlan/", false},
        {"file:///etc/passwd", false},
        {"about:blank", false},
        {"data:text/html,<p>x</p>", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const UrlCase &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isIslandNavigationAllowed(c.url), c.expected);
    }
}

TEST(IslandPolicyTest, FramesMayAlsoLoadTheEmptyPages) {
    // The two about: pages are compared whole, ignoring case, so "about:blank#x" is refused. An
    // allowed resource host gains nothing here: frames cannot navigate to it.
    const UrlCase cases[] = {
        {"quorlan-island://island.quorlan/frame.html", true},
        {"about:blank", true},
        {"ABOUT:SRCDOC", true},
        {"about:blank#x", false},
        {"about:srcdoc?x", false},
        {"data:text/html,x", false},
        {"https://calc.example.com/", false},
    };
    for (const UrlCase &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isIslandFrameNavigationAllowed(c.url), c.expected);
    }
}

TEST(IslandPolicyTest, ResourcesStayInTheIslandAndTheAllowedHosts) {
    const std::vector<std::string> allowed = {"*.example.com", "service.test"};
    const UrlCase cases[] = {
        {"blob:quorlan-island://island.quorlan/1234", true},
        {"data:image/png;base64,AAAA", true},
        {"about:blank", true},
        {"quorlan-island://island.quorlan/katex.css", true},
        {"quorlan-island://island.quorlan:8080/katex.css", true},
        {"quorlan-island://other.quorlan/katex.css", false},
        {"quorlan-island://user@island.quorlan/katex.css", false},
        {"https://island.quorlan/katex.css", false},
        {"https://calc.example.com/api.js", true},
        {"https://example.com/api.js", false},
        {"https://SERVICE.TEST:8443/x", true},
        {"https://sub.service.test/x", false},
        {"https://user@calc.example.com/", false},
        {"https://service.test@evil.test/", false},
        {"https://[::1]/", false},
        {"http://calc.example.com/", false},
        {"wss://calc.example.com/", false},
        {"file:///etc/passwd", false},
        {"ftp://service.test/", false},
        {"https:///nohost", false},
        {"no scheme", false},
    };
    for (const UrlCase &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isIslandResourceAllowed(c.url, allowed), c.expected);
    }
}

TEST(IslandPolicyTest, LinksForOtherProgramsAreExternal) {
    // Schemes the browser handles itself, such as http, about and javascript, are not external,
    // whereas an unfamiliar one like "zoommtg" is. Text without a scheme is not external either.
    const UrlCase cases[] = {
        {"mailto:someone@example.com", true},
        {"tel:+441234", true},
        {"MS-SETTINGS:network", true},
        {"zoommtg://join?x=1", true},
        {"https://example.com/", false},
        {"HTTP://example.com/", false},
        {"quorlan-island://island.quorlan/a.html", false},
        {"about:blank", false},
        {"data:text/html,x", false},
        {"javascript:void(0)", false},
        {"no scheme", false},
        {"", false},
    };
    for (const UrlCase &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isExternalUri(c.url), c.expected);
    }
}

TEST(IslandPolicyTest, NoAllowedHostsMeansOnlyTheIsland) {
    // The list only adds hosts. When empty it shuts out the web but leaves the island's own files
    // available.
    EXPECT_FALSE(isIslandResourceAllowed("https://calc.example.com/", {}));
    EXPECT_TRUE(isIslandResourceAllowed("quorlan-island://island.quorlan/a.js", {}));
}

} // namespace
} // namespace quorlan::webview
