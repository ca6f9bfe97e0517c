// The pure rules of the proxy look-up, as tables.
#include "platform/linux/libproxy_system_proxy.h"
#include "proxy/proxy_parsers.h"

#include <gtest/gtest.h>
#include <string>

namespace quorlan::native {
namespace {

// A proxy list as the answer it gives for a URL scheme.
std::string answerFor(std::string_view list, std::string_view scheme) {
    return ProxyParsers::formatPacAnswer(ProxyParsers::parseProxyList(list, scheme));
}

TEST(ProxyParsers, ProxyListsBecomeAnswers) {
    struct Case {
        const char *list;
        const char *scheme;
        const char *answer;
    };
    const Case cases[] = {
        {"proxy:8080", "http", "PROXY proxy:8080; DIRECT"},
        {"proxy:8080", "wss", "PROXY proxy:8080; DIRECT"},
        {"http=p1:3128;https=p2", "http", "PROXY p1:3128; DIRECT"},
        {"http=p1:3128;https=p2", "ws", "PROXY p1:3128; DIRECT"},
        {"http=p1:3128;https=p2", "https", "PROXY p2:80; DIRECT"},
        {"http=p1:3128;https=p2", "wss", "PROXY p2:80; DIRECT"},
        {"HTTPS=p2:1 ; http=p1", "https", "PROXY p2:1; DIRECT"},
        {"socks=s:1080", "http", "DIRECT"},
        {"socks5://s:1080", "http", "DIRECT"},
        {"http://p1:8080/", "https", "PROXY p1:8080; DIRECT"},
        {"HTTP://p1:8080//", "http", "PROXY p1:8080; DIRECT"},
        {"p1:8080;DIRECT;p2:8080", "http", "PROXY p1:8080; DIRECT"},
        {"p1:8080 p2:8080\tp1:8080", "http", "PROXY p1:8080; PROXY p2:8080; DIRECT"},
        {"p1:8080\xE2\x80\x83p2:9090", "http", "PROXY p1:8080; PROXY p2:9090; DIRECT"},
        {"p1:8080\xC2\xA0p2", "http", "PROXY p1:8080; PROXY p2:80; DIRECT"},
        {"p1\xC0\xA0p2", "http", "PROXY p1\xC0\xA0p2:80; DIRECT"}, // an overlong space is none
        {"direct", "http", "DIRECT"},
        {"[::1]", "http", "PROXY [::1]:80; DIRECT"},
        {"[::1]:8080", "http", "PROXY [::1]:8080; DIRECT"},
        {"p:80a", "http", "PROXY p:80a:80; DIRECT"},
        {"", "http", "DIRECT"},
        {" ; ;", "https", "DIRECT"},
        {"http=", "http", "DIRECT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.list) + " for " + c.scheme);
        EXPECT_EQ(answerFor(c.list, c.scheme), c.answer);
    }
}

TEST(ProxyParsers, FirstProxyOfAnAnswer) {
    struct Case {
        const char *answer;
        std::optional<std::string> proxy;
    };
    const Case cases[] = {
        {"DIRECT", std::nullopt},
        {"PROXY p1:8080; DIRECT", "p1:8080"},
        {"  PROXY  p2:80 ;PROXY p3:81; DIRECT", "p2:80"},
        {"DIRECT; PROXY late:1", "late:1"},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(ProxyParsers::firstProxy(c.answer), c.proxy);
    }
}

TEST(ProxyParsers, BypassRules) {
    struct Case {
        const char *bypass;
        const char *host;
        unsigned port;
        bool matches;
    };
    const Case cases[] = {
        {"<local>", "intranet", 80, true},
        {"<LOCAL>", "localhost", 443, true},
        {"<local>", "127.0.0.1", 80, true},
        {"<local>", "::1", 80, true},
        {"<local>", "a.example", 80, false},
        {"<local>", "fe80::1", 80, false},
        {"*.corp.example", "a.corp.example", 443, true},
        {"*.corp.example", "corp.example", 443, false},
        {"*:8443", "anything.example", 8443, true},
        {"*:8443", "anything.example", 443, false},
        {"HTTP://Host.Example", "host.example", 80, true},
        {"https://*.example", "x.example", 443, true},
        {"nomatch;, *.b.example other", "x.b.example", 80, true},
        {"10.*", "10.1.2.3", 80, true},
        {"", "host", 80, false},
        {"<local>;*.example", "x.example", 80, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.bypass) + " / " + c.host);
        EXPECT_EQ(ProxyParsers::bypassMatches(c.bypass, c.host, c.port), c.matches);
    }
}

TEST(ProxyParsers, GlobMatching) {
    struct Case {
        const char *pattern;
        const char *text;
        bool matches;
    };
    const Case cases[] = {
        {"", "", true},
        {"*", "", true},
        {"*", "abc", true},
        {"a*c", "abc", true},
        {"a*c", "ac", true},
        {"a*c", "abd", false},
        {"a*b*c", "aXbYbZc", true},
        {"*a", "bab", false},
        {"*ab", "aab", true},
        {"*a", "bb", false},
        {"abc", "ab", false},
        {"ab", "abc", false},
        {"**", "x", true},
        {"*.x", "a.b.x", true},
        {"a?c", "abc", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
        EXPECT_EQ(ProxyParsers::globMatch(c.pattern, c.text), c.matches);
    }
}

TEST(LibproxyAnswers, BecomeProxyListPieces) {
    struct Case {
        const char *proxy;
        const char *piece;
    };
    const Case cases[] = {
        {"direct://", "DIRECT"},
        {"http://proxy:3128", "http://proxy:3128"},
        {"http://user:secret@proxy:3128/", "http://proxy:3128"},
        {"socks5://s:1080", "socks5://s:1080"},
        {"https://[::1]:8443/path?x", "https://[::1]:8443"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.proxy);
        EXPECT_EQ(LibproxySystemProxy::listPiece(c.proxy), c.piece);
    }
}

} // namespace
} // namespace quorlan::native
