#include "core/http/network_failure.h"
#include "loopback_http_server.h"
#include "transport_fixture.h"

#include <QSslSocket>
#include <QTcpServer>

namespace quorlan {
namespace {

using namespace std::chrono_literals;
using test::CannedReply;
using test::LoopbackHttpServer;

class HttpTransportTest : public test::TransportTest {
protected:
    LoopbackHttpServer server;
};

TEST_F(HttpTransportTest, SendsMethodTargetHeadersAndBodyAsGiven) {
    auto post = request("POST", server.url("/api/items?x=1"));
    post.headers = {{"X-Quorlan-Client", "linux/0.3.2"},
                    {"Content-Type", "application/json; charset=utf-8"},
                    {"Idempotency-Key", "key-1"}};
    post.body = QByteArray(R"({"a":"é"})");
    exchange(post);

    ASSERT_EQ(server.requests().size(), 1u);
    const auto &seen = server.requests()[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/api/items?x=1");
    EXPECT_EQ(seen.header("x-quorlan-client"), "linux/0.3.2");
    EXPECT_EQ(seen.header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(seen.header("Idempotency-Key"), "key-1");
    EXPECT_EQ(seen.header("User-Agent"), "Quorlan-Windows/0.3.2");
    EXPECT_EQ(seen.header("Content-Length"), QByteArray::number(post.body->size()));
    EXPECT_EQ(seen.body, *post.body);
    EXPECT_TRUE(seen.header("Accept-Encoding").value_or("").contains("gzip"));
    EXPECT_FALSE(seen.header("Cookie"));
}

TEST_F(HttpTransportTest, ContentLengthFollowsMethodAndBody) {
    struct Case {
        QByteArray method;
        std::optional<QByteArray> body;
        std::optional<QByteArray> contentLength;
    };
    const Case cases[] = {
        {"GET", std::nullopt, std::nullopt},
        {"POST", std::nullopt, "0"},
        {"PUT", std::nullopt, "0"},
        {"POST", QByteArray("{}"), "2"},
    };
    for (const auto &c : cases) {
        auto out = request(c.method, server.url("/len"));
        out.body = c.body;
        exchange(out);
        const auto &seen = server.requests().back();
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.header("Content-Length"), c.contentLength) << c.method.toStdString();
        EXPECT_EQ(seen.body, c.body.value_or(QByteArray()));
    }
}

TEST_F(HttpTransportTest, AnyStatusIsAReply) {
    for (const int status : {200, 201, 204, 304, 400, 401, 403, 404, 405, 407, 409,
                             410, 418, 426, 429, 500, 501, 502, 503, 504, 599}) {
        CannedReply reply;
        reply.status = status;
        if (status != 204 && status != 304)
            reply.body = "body of " + QByteArray::number(status);
        reply.headers = {{"WWW-Authenticate", "Bearer"}, {"Retry-After", "5"}};
        server.setReply(reply);
        auto result = start(request("GET", server.url("/status")));
        ASSERT_TRUE(settle(result));
        ASSERT_FALSE(failureOf(result))
            << status << ": " << failureOf(result)->cause().value_or("");
        const auto response = result->outcome().get();
        EXPECT_EQ(response.statusCode, status);
        EXPECT_EQ(response.body, reply.body) << status;
        EXPECT_EQ(response.header("retry-after"), "5") << status;
    }
}

TEST_F(HttpTransportTest, RepeatedHeadersAreJoinedUnderLowerCaseNames) {
    server.setReply({200, {{"X-Dup", "a"}, {"X-Dup", "b"}, {"ETag", "\"v1\""}}, "{}"});
    const auto response = exchange(request("GET", server.url("/h")));
    EXPECT_EQ(response.headers.at("x-dup"), "a, b");
    EXPECT_EQ(response.header("ETAG"), "\"v1\"");
    EXPECT_FALSE(response.header("x-missing"));
}

TEST_F(HttpTransportTest, GzipRepliesArriveDecompressed) {
    const QByteArray gzipped("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xab\x56\xca\x48\xcd\xc9\xc9"
                             "\x57\xb2\x52\x4a\xaf\xca\x2c\x50\xaa\x05\x00\xf6\x4f\x05\x6f\x10\x00"
                             "\x00\x00",
                             36);
    server.setReply({200, {{"Content-Encoding", "gzip"}}, gzipped});
    EXPECT_EQ(exchange(request("GET", server.url("/gz"))).body, R"({"hello":"gzip"})");
}

TEST_F(HttpTransportTest, AReplySlowerThanTheDeadlineTimesOut) {
    server.setReply(CannedReply::held());
    auto result = start(request("GET", server.url("/slow?x=1")));
    ASSERT_TRUE(qn::test::drainUntil([&] { return server.requests().size() == 1; }));
    // The client's own news of the sent request ends the wait for a
    // connection; a busy machine may deliver it several turns late.
    ASSERT_TRUE(qn::test::drainUntil([&] { return time.pendingTimers() == 1; }));
    time.advance(24s);
    qn::test::drainEvents();
    EXPECT_FALSE(result->isSettled());
    time.advance(1s);
    ASSERT_TRUE(result->isSettled());
    const auto failure = failureOf(result);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "The server took too long to answer.");
    EXPECT_TRUE(failure->timedOut());
    EXPECT_EQ(failure->cause(), "/slow");
    qn::test::drainEvents(); // the aborted request winds down
}

TEST_F(HttpTransportTest, GetFollowsRedirectsOtherMethodsGetThemBack) {
    server.setHandler([](const test::RecordedRequest &seen) {
        if (seen.target == "/from")
            return CannedReply{302, {{"Location", "/to?y=2"}}, "moved"};
        return CannedReply{200, {}, "arrived at " + seen.target};
    });
    const auto followed = exchange(request("GET", server.url("/from")));
    EXPECT_EQ(followed.statusCode, 200);
    EXPECT_EQ(followed.body, "arrived at /to?y=2");

    for (const char *method : {"POST", "PUT"}) {
        auto out = request(method, server.url("/from"));
        out.body = QByteArray("{}");
        const auto response = exchange(out);
        EXPECT_EQ(response.statusCode, 302) << method;
        EXPECT_EQ(response.header("location"), "/to?y=2");
        EXPECT_EQ(response.body, "moved");
    }
    EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(HttpTransportTest, CredentialsStayWithTheirOrigin) {
    LoopbackHttpServer other;
    const QByteArray elsewhere = other.url("/landed").toEncoded();
    server.setHandler([&](const test::RecordedRequest &seen) {
        if (seen.target == "/away")
            return CannedReply{307, {{"Location", elsewhere}}, {}};
        if (seen.target == "/near")
            return CannedReply{301, {{"Location", "/landed"}}, {}};
        return CannedReply{200, {}, "ok"};
    });
    auto away = request("GET", server.url("/away"));
    away.headers = {{"Authorization", "Bearer secret"},
                    {"X-Lockdown-Session", "session-7"},
                    {"Accept", "application/json"}};
    EXPECT_EQ(exchange(away).statusCode, 200);
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_FALSE(other.requests()[0].header("Authorization"));
    EXPECT_FALSE(other.requests()[0].header("X-Lockdown-Session"));
    EXPECT_EQ(other.requests()[0].header("Accept"), "application/json");

    auto near = away;
    near.uri = server.url("/near");
    EXPECT_EQ(exchange(near).statusCode, 200);
    EXPECT_EQ(server.requests().back().target, "/landed");
    EXPECT_EQ(server.requests().back().header("Authorization"), "Bearer secret");
    EXPECT_EQ(server.requests().back().header("X-Lockdown-Session"), "session-7");
}

TEST_F(HttpTransportTest, ARedirectCheckSeesEveryHopAndItsRefusalEndsTheExchange) {
    server.setHandler([](const test::RecordedRequest &seen) {
        if (seen.target == "/first")
            return CannedReply{302, {{"Location", "/second"}}, {}};
        if (seen.target == "/second")
            return CannedReply{302, {{"Location", "/forbidden"}}, {}};
        return CannedReply{200, {}, "should not be reached"};
    });
    std::vector<QString> hops;
    auto out = request("GET", server.url("/first"));
    out.checkRedirect = [&hops](const QUrl &next) {
        hops.push_back(next.path());
        if (next.path() == QLatin1String("/forbidden"))
            throw std::invalid_argument("not there");
    };
    auto result = start(out);
    ASSERT_TRUE(settle(result));
    EXPECT_THROW(result->outcome().get(), std::invalid_argument);
    EXPECT_EQ(hops, (std::vector<QString>{"/second", "/forbidden"}));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests().back().target, "/second");
}

TEST_F(HttpTransportTest, EndlessRedirectsDropTheConnection) {
    server.setReply({302, {{"Location", "/again"}}, {}});
    auto result = start(request("GET", server.url("/again")));
    ASSERT_TRUE(settle(result));
    const auto failure = failureOf(result);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "The connection dropped.");
    EXPECT_EQ(server.requests().size(), std::size_t(HttpTransport::kMaxRedirects + 1));
}

TEST_F(HttpTransportTest, BrokenRepliesDropTheConnection) {
    for (const QByteArray &raw : {QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort"),
                                  QByteArray("NOT HTTP AT ALL\r\n\r\n"), QByteArray()}) {
        server.setReply(CannedReply::rawBytes(raw));
        auto result = start(request("GET", server.url("/broken")));
        ASSERT_TRUE(settle(result));
        const auto failure = failureOf(result);
        ASSERT_TRUE(failure) << raw.toStdString();
        EXPECT_EQ(failure->message(), "The connection dropped.") << raw.toStdString();
        EXPECT_FALSE(failure->timedOut());
    }
}

TEST_F(HttpTransportTest, ARefusedConnectionIsNoConnection) {
    QUrl closed;
    {
        LoopbackHttpServer gone;
        closed = gone.url("/x");
    }
    auto result = start(request("GET", closed));
    ASSERT_TRUE(settle(result));
    const auto failure = failureOf(result);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "No connection to the server.");
    EXPECT_TRUE(failure->cause());
}

TEST_F(HttpTransportTest, ATlsFailureIsNoSecureConnection) {
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    QUrl https = server.url("/x");
    https.setScheme("https");
    auto result = start(request("GET", https));
    ASSERT_TRUE(settle(result));
    const auto failure = failureOf(result);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "A secure connection could not be made.");
}

TEST_F(HttpTransportTest, AConnectionNotMadeInTenSecondsIsNoConnection) {
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    // Accepts the socket and never says a word: the TLS handshake never ends.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    auto result = start(
        request("GET", QUrl(QStringLiteral("https://127.0.0.1:%1/x").arg(silent.serverPort()))));
    ASSERT_TRUE(qn::test::drainUntil([&] { return silent.hasPendingConnections(); }));
    qn::test::drainEvents();
    time.advance(9s);
    qn::test::drainEvents();
    EXPECT_FALSE(result->isSettled());
    time.advance(1s);
    ASSERT_TRUE(settle(result));
    const auto failure = failureOf(result);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "No connection to the server.");
    EXPECT_FALSE(failure->timedOut());
}

TEST_F(HttpTransportTest, ClosingTheTransportFailsItsOpenRequests) {
    server.setReply(CannedReply::held());
    auto result = start(request("GET", server.url("/held")));
    ASSERT_TRUE(qn::test::drainUntil([&] { return server.requests().size() == 1; }));
    transport.reset();
    ASSERT_TRUE(result->isSettled());
    const auto failure = failureOf(result);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "The request failed.");
    qn::test::drainEvents();
}

TEST(NetworkFailureTest, MapsClientErrorsToUserTexts) {
    struct Case {
        QNetworkReply::NetworkError code;
        const char *message;
        bool timedOut;
    };
    const Case cases[] = {
        {QNetworkReply::ConnectionRefusedError, NetworkError::kNoConnection, false},
        {QNetworkReply::HostNotFoundError, NetworkError::kNoConnection, false},
        {QNetworkReply::ProxyConnectionRefusedError, NetworkError::kNoConnection, false},
        {QNetworkReply::SslHandshakeFailedError, NetworkError::kNoSecureConnection, false},
        {QNetworkReply::RemoteHostClosedError, NetworkError::kConnectionDropped, false},
        {QNetworkReply::ProtocolFailure, NetworkError::kConnectionDropped, false},
        {QNetworkReply::TooManyRedirectsError, NetworkError::kConnectionDropped, false},
        {QNetworkReply::TimeoutError, NetworkError::kTimedOut, true},
        {QNetworkReply::ProxyTimeoutError, NetworkError::kTimedOut, true},
        {QNetworkReply::OperationCanceledError, NetworkError::kRequestFailed, false},
        {QNetworkReply::ProxyAuthenticationRequiredError, NetworkError::kRequestFailed, false},
    };
    for (const auto &c : cases) {
        const auto error = networkErrorFor(c.code, QStringLiteral("detail"));
        EXPECT_EQ(error.message(), c.message) << int(c.code);
        EXPECT_EQ(error.timedOut(), c.timedOut) << int(c.code);
        EXPECT_EQ(error.cause(), "detail");
    }
}

} // namespace
} // namespace quorlan
