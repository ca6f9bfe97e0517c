// The URL parts the proxy look-up keys on.
#include "proxy/url.h"

#include <gtest/gtest.h>

namespace quorlan::native {
namespace {

TEST(Url, PartsAndRefusals) {
    struct Case {
        const char *text;
        const char *scheme; // nullptr: not a URL
        const char *host;
        std::optional<std::uint16_t> port;
        const char *error;
    };
    const Case cases[] = {
        {"https://Example.COM/path?q#f", "https", "example.com", std::nullopt, ""},
        {"HTTP://h:8080", "http", "h", 8080, ""},
        {"  ws://h:0/\t", "ws", "h", 0, ""},
        {"wss://user:pw@h.example:443/", "wss", "h.example", 443, ""},
        {"http://[::1]:8443/", "http", "::1", 8443, ""},
        {"http://[FE80::1]/", "http", "fe80::1", std::nullopt, ""},
        {"http:\\\\h\\path", "http", "h", std::nullopt, ""},
        {"http:h", "http", "h", std::nullopt, ""},
        {"http://h:/", "http", "h", std::nullopt, ""},
        {"http://ex%41mple/", "http", "example", std::nullopt, ""},
        {"http://", "http", "", std::nullopt, ""},
        {"ftp://files/", "ftp", "files", std::nullopt, ""},
        {"mailto:a@b", "mailto", "", std::nullopt, ""},
        {"x", nullptr, nullptr, std::nullopt, "no scheme"},
        {"1http://h/", nullptr, nullptr, std::nullopt, "no scheme"},
        {"ht tp://h/", nullptr, nullptr, std::nullopt, "no scheme"},
        {"http://h:65536/", nullptr, nullptr, std::nullopt, "port out of range"},
        {"http://h:8x/", nullptr, nullptr, std::nullopt, "invalid port"},
        {"http://[::1/", nullptr, nullptr, std::nullopt, "invalid IPv6 address"},
        {"http://[zz]/", nullptr, nullptr, std::nullopt, "invalid IPv6 address"},
        {"http://a<b/", nullptr, nullptr, std::nullopt, "invalid host"},
        {"http://a%20b/", nullptr, nullptr, std::nullopt, "invalid host"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const UrlParse parse = parseUrl(c.text);
        EXPECT_EQ(parse.error, c.error);
        ASSERT_EQ(parse.url.has_value(), c.scheme != nullptr);
        if (parse.url) {
            EXPECT_EQ(parse.url->scheme, c.scheme);
            EXPECT_EQ(parse.url->host, c.host);
            EXPECT_EQ(parse.url->port, c.port);
        }
    }
}

} // namespace
} // namespace quorlan::native
