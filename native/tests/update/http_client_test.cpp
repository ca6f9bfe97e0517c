/*
 * Checks the address that HttpClient::urlBeside() builds for a file that lies next to the feed.
 */
#include "update/http_client.h"

#include <gtest/gtest.h>

namespace quorlan::native {
namespace {

TEST(HttpClientTest, FindsFilesBesideTheFeedUrl) {
    // The rows cover a missing closing slash, a port that is kept, a query and fragment that are
    // dropped, and an upper-case scheme without a path.
    const std::pair<const char *, const char *> cases[] = {
        {"https://example.test/downloads/desktop/",
         "https://example.test/downloads/desktop/releases.beta.json"},
        {"https://example.test/downloads/desktop",
         "https://example.test/downloads/desktop/releases.beta.json"},
        {"http://example.test:8080/d/?token=1#top",
         "http://example.test:8080/d/releases.beta.json"},
        {"HTTPS://example.test", "https://example.test/releases.beta.json"},
    };
    for (const auto &[feed, expected] : cases)
        EXPECT_EQ(HttpClient::urlBeside(feed, "releases.beta.json"), expected) << feed;
}

} // namespace
} // namespace quorlan::native
