/*
 * Runs the image download function against an HTTP server on the loopback interface and compares
 * the bytes or error that come back with what is expected. The fixture hands the fetcher a send
 * function that notes the request, points it at the local server and passes it to the real
 * transport. A refused address therefore leaves no request at the server, while a bad status or a
 * refused redirect leaves one. A download is a coroutine, so a test observes it and turns the
 * event loop until it settles before taking its outcome.
 */
#include "exam/launch/media_fetch.h"
#include "loopback_http_server.h"
#include "transport_fixture.h"

#include <optional>

namespace quorlan {
namespace {

using namespace std::chrono_literals;
using sitting::MediaHttpError;
using test::CannedReply;
using test::LoopbackHttpServer;

const QString kApi = QStringLiteral("https://api.quorlan.test");

// Question images on https hosts, served by the loopback server: the send
// below carries each request to it unchanged but for scheme and authority.
class MediaFetchTest : public test::TransportTest {
protected:
    // The request is noted before it is rewritten, so the sent list keeps the https address,
    // headers and timeout that the fetcher chose.
    sitting::MediaSend toLoopback() {
        return [this](TransportRequest request) {
            sent.push_back(request);
            // Only the path goes into the server's address, so the query has to be put back by
            // hand; without it "?sig=abc" would be lost on the way.
            QUrl local = server.url(request.uri.path());
            local.setQuery(request.uri.query());
            request.uri = local;
            return transport->send(std::move(request));
        };
    }

    // An empty send stands for fixture mode: there is then nothing to carry a request, and the
    // fetch is expected to fail with kMediaNeedsNetwork.
    MediaDownloader::Fetch fetch(bool fixtures = false) {
        return sitting::fetchMedia(ApiConfig::fromSetting(kApi.toStdString()),
                                   fixtures ? sitting::MediaSend{} : toLoopback());
    }

    // The refusal's text, or none when the download succeeded.
    std::optional<std::string> failureOf(const MediaDownloader::Fetch &fetcher, QUrl uri,
                                         QByteArray *body = nullptr) {
        auto result = test::observe(fetcher(uri));
        EXPECT_TRUE(settle(result));
        try {
            QByteArray bytes = result->outcome().take();
            if (body)
                *body = bytes;
        } catch (const MediaHttpError &error) {
            // Only MediaHttpError is turned into text. A transport error leaves this function as
            // an exception and fails the test that called it.
            return error.what();
        }
        return std::nullopt;
    }

    using Result = std::shared_ptr<Completion<QByteArray>>;
    static bool settle(const Result &result) {
        return qn::test::drainUntil([&] { return result->isSettled(); });
    }

    LoopbackHttpServer server;
    std::vector<TransportRequest> sent;
};

TEST_F(MediaFetchTest, RefusalsAndAnswersAsATable) {
    struct Case {
        const char *name;
        QString uri;
        bool fixtures;
        CannedReply reply;
        std::optional<std::string> failure;
        std::size_t requests; // reaching the server
    };
    // The target is not requested by the server itself; whether it is followed is up to the code
    // under test.
    const auto redirectTo = [](const QString &where) {
        return CannedReply(302, {{"Location", where.toUtf8()}});
    };
    const std::string answered = sitting::kMediaAnswered;
    // Read together, the API rows show that a refusal needs both the API host, in upper or lower
    // case, and a path under /api/. The storage path on that host and /api/ on another host both
    // download. Redirect rows count one request: the first hop is answered, and its target is
    // refused before a second is sent.
    const Case cases[] = {
        {"fixture mode fails before the address is looked at",
         "http://127.0.0.1/a.png",
         true,
         {},
         sitting::kMediaNeedsNetwork,
         0},
        {"http on a loopback host",
         server.url("/a.png").toString(),
         false,
         {},
         sitting::kMediaNotHttps,
         0},
        {"the API origin's /api/ path", kApi + "/api/v1/me", false, {}, sitting::kMediaApiUrl, 0},
        {"the API host in other letters",
         "https://API.quorlan.test/api/x",
         false,
         {},
         sitting::kMediaApiUrl,
         0},
        {"redirect into the API", "https://cdn.test/q/1.png", false,
         redirectTo(kApi + "/api/v1/session"), sitting::kMediaApiUrl, 1},
        {"redirect to plain http", "https://cdn.test/q/2.png", false,
         redirectTo(server.url("/plain.png").toString()), sitting::kMediaNotHttps, 1},
        {"not modified is no image", "https://cdn.test/q/3.png", false, CannedReply(304),
         answered + "304", 1},
        {"a part is no image", "https://cdn.test/q/4.png", false, CannedReply(206, {}, "ab"),
         answered + "206", 1},
        {"a missing image", "https://cdn.test/q/5.png", false, CannedReply(404), answered + "404",
         1},
        {"storage on the API host", kApi + "/storage/q/6.png", false,
         CannedReply(200, {}, "png-bytes"), std::nullopt, 1},
        {"another host's /api/ path", "https://cdn.test/api/7.png", false,
         CannedReply(200, {}, "png-bytes"), std::nullopt, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The server keeps its requests from row to row, so each row counts the difference.
        const std::size_t before = server.requests().size();
        server.setReply(c.reply);
        QByteArray body;
        EXPECT_EQ(failureOf(fetch(c.fixtures), QUrl(c.uri), &body), c.failure);
        EXPECT_EQ(server.requests().size() - before, c.requests);
        if (!c.failure) {
            EXPECT_EQ(body, "png-bytes");
        }
    }
}

TEST_F(MediaFetchTest, ADownloadIsAPlainGetWithoutCredentialsUnderAMinute) {
    server.setReply(CannedReply(200, {}, "img"));
    EXPECT_EQ(failureOf(fetch(), QUrl("https://cdn.test/q/1.png?sig=abc")), std::nullopt);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_TRUE(sent[0].headers.empty());
    EXPECT_FALSE(sent[0].body);
    EXPECT_EQ(sent[0].timeout, 60s);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/q/1.png?sig=abc");
    EXPECT_FALSE(server.requests()[0].header("Authorization"));
}

TEST_F(MediaFetchTest, ARefusalNamesTheAddressItRefused) {
    const QUrl refused("http://cdn.test/q/1.png");
    auto result = test::observe(fetch()(refused));
    // No event loop turn is given here: the refusal must be ready as soon as the fetch has been
    // called.
    ASSERT_TRUE(result->isSettled());
    try {
        result->outcome().take();
        ADD_FAILURE() << "an http address was downloaded";
    } catch (const MediaHttpError &error) {
        EXPECT_EQ(error.uri(), refused);
    }
}

TEST_F(MediaFetchTest, ATransportFailureReachesTheCallerUnchanged) {
    // With the server gone there is no HTTP status to report, so the error must stay a
    // NetworkError and not become a MediaHttpError.
    server.stop();
    auto result = test::observe(fetch()(QUrl("https://cdn.test/q/1.png")));
    ASSERT_TRUE(settle(result));
    EXPECT_THROW(result->outcome().take(), NetworkError);
}

} // namespace
} // namespace quorlan
