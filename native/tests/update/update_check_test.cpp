/*
 * Checks what service.check() answers for a feed URL and a channel. A test installs a version,
 * publishes a release list on the fixture's local server and compares the JSON answer, or the
 * status and message of the failure. The server's request lines show what was really asked for,
 * and proxyLookups shows whether the system proxy was consulted. Arguments that must be refused
 * are in a table; the single tests cover the answers, feed failures and the choice of proxy.
 */
#include "update_fixture.h"

#include <cstdlib>

namespace quorlan::native::test {
namespace {

// Answers are compared as text, so the order of the keys matters, and version and bytes must be
// null rather than left out.
constexpr const char *kNoUpdate =
    R"({"available":false,"version":null,"is_delta":false,"bytes":null})";

struct ArgumentError {
    const char *name;
    std::string feedUrl; // "{feed}" is the test's own feed
    std::string channel;
    std::string message; // "...(" ends a message whose reason is the parser's
};

// The fixture already is a gtest Test, so WithParamInterface adds just the parameter;
// TestWithParam would bring in a second Test base.
class UpdateCheckArgumentTest : public UpdateServiceTest,
                                public ::testing::WithParamInterface<ArgumentError> {};

TEST_P(UpdateCheckArgumentTest, RefusesWithoutAsking) {
    install("0.3.2");
    const ArgumentError &error = GetParam();
    // The server's port is known only once the fixture exists, so the table uses a placeholder
    // that is filled in here.
    const std::string url = error.feedUrl == "{feed}" ? feedUrl() : error.feedUrl;

    const FfiError failure = failureOf([&] { service.check(url, error.channel); });

    EXPECT_EQ(failure.status(), Status::kBadArgument);
    // back() needs a message that is not empty, which holds for every row of the table.
    if (error.message.back() == '(')
        EXPECT_EQ(std::string(failure.what()).rfind(error.message, 0), 0u) << failure.what();
    else
        EXPECT_EQ(failure.what(), error.message);
    // The refusal has to come before any traffic: neither the feed nor the system proxy was asked.
    EXPECT_TRUE(server.requestLines().empty());
    EXPECT_TRUE(proxyLookups.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpdateCheckArgumentTest,
    ::testing::Values(
        ArgumentError{"Ftp", "ftp://127.0.0.1/downloads/", "stable", "feed_url must be http(s)"},
        ArgumentError{"File", "file:///tmp/feed/", "stable", "feed_url must be http(s)"},
        ArgumentError{"Relative", "downloads/desktop/", "stable", "feed_url is not a URL ("},
        ArgumentError{"Empty", "", "stable", "feed_url is not a URL ("},
        ArgumentError{"EmptyChannel", "{feed}", "", R"(channel "" is not a channel name)"},
        ArgumentError{"BlankChannel", "{feed}", " \t", R"(channel " \t" is not a channel name)"},
        ArgumentError{"Dot", "{feed}", "be.ta", R"(channel "be.ta" is not a channel name)"},
        ArgumentError{"InnerBlank", "{feed}", " be ta ",
                      R"(channel " be ta " is not a channel name)"},
        ArgumentError{"QuoteAndBackslash", "{feed}", "a\"b\\c",
                      R"(channel "a\"b\\c" is not a channel name)"},
        ArgumentError{"Controls", "{feed}", "x\ny\x01\x7F",
                      R"(channel "x\ny\u{1}\u{7f}" is not a channel name)"},
        ArgumentError{"PathInChannel", "{feed}", "../stable",
                      R"(channel "../stable" is not a channel name)"}),
    [](const auto &info) { return info.param.name; });

using UpdateCheckTest = UpdateServiceTest;

TEST_F(UpdateCheckTest, ACopyWithoutTheInstallMarkerIsNotInstalled) {
    // Writes the program alone, without install(), so there is no marker beside it.
    writeText(exePath, "#!/bin/sh\n");

    const FfiError failure = failureOf([&] { service.check(feedUrl(), "stable"); });

    EXPECT_EQ(failure.status(), Status::kNotAllowed);
    EXPECT_EQ(failure.what(), "this copy was not installed by the Quorlan installer (no "
                              "quorlan.installed beside " +
                                  exePath.string() + ")");
    EXPECT_TRUE(server.requestLines().empty());
}

TEST_F(UpdateCheckTest, NothingNewerAnswersNoUpdate) {
    install("0.3.2");
    const TestPackage full = servePackage("Quorlan-0.3.2-full.tar.gz", "old");
    publish(feedWith("0.3.2", full.file));

    EXPECT_EQ(service.check(feedUrl(), "stable"), kNoUpdate);
    // Comparing the whole list also shows that exactly one request was made.
    EXPECT_EQ(server.requestLines(),
              std::vector<std::string>{"GET /downloads/desktop/releases.stable.json HTTP/1.1"});
}

TEST_F(UpdateCheckTest, AnEmptyFeedAnswersNoUpdate) {
    install("0.3.2");
    publish(R"({"releases":[]})");

    EXPECT_EQ(service.check(feedUrl(), "stable"), kNoUpdate);
}

TEST_F(UpdateCheckTest, ANewerReleaseAnswersItsFullPackage) {
    install("0.3.2");
    // The content is never unpacked here; its length of 1234 is what the answer must give as
    // bytes.
    const TestPackage full = servePackage("Quorlan-0.3.3-full.tar.gz", std::string(1234, 'x'));
    publish(feedWith("0.3.3", full.file));

    EXPECT_EQ(service.check(feedUrl(), "stable"),
              R"({"available":true,"version":"0.3.3","is_delta":false,"bytes":1234})");
}

TEST_F(UpdateCheckTest, DeltasFromTheInstalledVersionAnswerTheirSize) {
    install("0.3.2");
    const TestPackage full = servePackage("Quorlan-0.3.3-full.tar.gz", std::string(1234, 'x'));
    // With 56 bytes against 1234, the answer shows whether the delta or the full package was
    // counted.
    const TestPackage delta = servePackage("Quorlan-0.3.3-delta.tar.gz", std::string(56, 'd'));
    publish(feedWith("0.3.3", full.file, delta.file, "0.3.2"));

    EXPECT_EQ(service.check(feedUrl(), "stable"),
              R"({"available":true,"version":"0.3.3","is_delta":true,"bytes":56})");
}

TEST_F(UpdateCheckTest, TheChannelIsTrimmedAndNamesTheReleaseList) {
    install("0.3.2");
    publish(R"({"releases":[]})", "beta");

    // The URL lacks its closing slash and the channel has blanks around it, yet the request must
    // be for releases.beta.json in the desktop folder.
    EXPECT_EQ(service.check(server.url("/downloads/desktop"), " beta\t"), kNoUpdate);
    EXPECT_EQ(server.requestLines(),
              std::vector<std::string>{"GET /downloads/desktop/releases.beta.json HTTP/1.1"});
}

TEST_F(UpdateCheckTest, FeedFailuresAreSystemFailuresAndKeepThePendingUpdate) {
    install("0.3.2");
    const TestPackage full = servePackage("Quorlan-0.3.3-full.tar.gz", "new");
    publish(feedWith("0.3.3", full.file));
    service.check(feedUrl(), "stable");

    // Replaces the list for the same channel, so the next check reads broken JSON where the first
    // one found 0.3.3.
    publish("{not json");
    FfiError failure = failureOf([&] { service.check(feedUrl(), "stable"); });
    EXPECT_EQ(failure.status(), Status::kSystem);
    EXPECT_STREQ(failure.what(), "the release feed is malformed: not JSON");

    // No list was published for this channel, so the server answers 404, and the message has to
    // pass that on.
    failure = failureOf([&] { service.check(feedUrl(), "gone"); });
    EXPECT_EQ(failure.status(), Status::kSystem);
    EXPECT_NE(std::string(failure.what()).find("404"), std::string::npos) << failure.what();

    // Neither failed check may discard the update found by the first one, so it can still be
    // downloaded.
    EXPECT_NO_THROW(service.download());
}

TEST_F(UpdateCheckTest, AnswerFromTheSystemProxyIsHandedToTheRequest) {
    install("0.3.2");
    publish(R"({"releases":[]})");
    // The test server itself plays the proxy, as it also takes requests that carry a full URL.
    proxyAnswer = "PROXY 127.0.0.1:" + std::to_string(server.port()) + "; DIRECT";
    // Names under .invalid are reserved and do not resolve, so an answer can come only through the
    // proxy.
    const std::string feed = "http://updates.invalid/downloads/desktop/";

    EXPECT_EQ(service.check(feed, "stable"), kNoUpdate);

    // The proxy is looked up once, for the feed URL as the caller gave it and not for the address
    // of the release list.
    EXPECT_EQ(proxyLookups, std::vector<std::string>{feed});
    EXPECT_EQ(server.requestLines(),
              std::vector<std::string>{
                  "GET http://updates.invalid/downloads/desktop/releases.stable.json HTTP/1.1"});
    // The proxy travels with the request, never through the environment.
    EXPECT_EQ(std::getenv("HTTP_PROXY"), nullptr);
    EXPECT_EQ(std::getenv("HTTPS_PROXY"), nullptr);
}

TEST_F(UpdateCheckTest, ADirectAnswerIgnoresProxyVariablesThatAppearedLater) {
    install("0.3.2");
    publish(R"({"releases":[]})");
    ScopedEnvironment environment;
    // A request that followed this variable would fail, so the answer below shows that it went
    // straight to the server.
    environment.set("http_proxy", "http://127.0.0.1:1"); // nothing listens there

    EXPECT_EQ(service.check(feedUrl(), "stable"), kNoUpdate);
}

TEST_F(UpdateCheckTest, ProxyVariablesSetByTheUserWinOverTheSystemProxy) {
    install("0.3.2");
    publish(R"({"releases":[]})");
    proxyVariables = true;
    // The system's answer points to a port without a listener, so the check succeeds only if the
    // variable is used instead.
    proxyAnswer = "PROXY 127.0.0.1:1; DIRECT";
    ScopedEnvironment environment;
    environment.set("http_proxy", server.url(""));
    // An exception list on the machine that runs the tests could send the request past the proxy,
    // so both spellings are cleared.
    environment.set("no_proxy", std::nullopt);
    environment.set("NO_PROXY", std::nullopt);

    EXPECT_EQ(service.check("http://updates.invalid/downloads/desktop/", "stable"), kNoUpdate);

    // With the user's variables in force, the system proxy is not even asked.
    EXPECT_TRUE(proxyLookups.empty());
    EXPECT_EQ(server.requestLines(),
              std::vector<std::string>{
                  "GET http://updates.invalid/downloads/desktop/releases.stable.json HTTP/1.1"});
}

} // namespace
} // namespace quorlan::native::test
