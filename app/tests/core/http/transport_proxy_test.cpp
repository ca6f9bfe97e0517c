/*
 * Lets a loopback server play the proxy and checks that HttpTransport follows what ProxyResolver
 * answers. The proxy's address arrives through syncAnswer or through an asynchronous lookup, and
 * the requests recorded by the server show what was really sent.
 */
#include "loopback_http_server.h"
#include "transport_fixture.h"

namespace quorlan {
namespace {

using namespace std::chrono_literals;
using test::CannedReply;
using test::LoopbackHttpServer;

// The backend's host does not exist: only a proxy can answer for it.
const QUrl kBackend(QStringLiteral("http://backend.test/api/desktop/v1/home"));

class TransportProxyTest : public test::TransportTest {
protected:
    // The server's port is known only at run time, so the answer is built on demand.
    QByteArray proxyAnswer() const { return "PROXY 127.0.0.1:" + QByteArray::number(proxy.port()); }

    LoopbackHttpServer proxy;
};

TEST_F(TransportProxyTest, TheResolversProxyCarriesTheRequest) {
    syncAnswer = proxyAnswer().toStdString();
    proxy.setReply({200, {}, "via proxy"});
    auto get = request("GET", kBackend);
    get.headers = {{"Accept", "application/json"}};
    const auto response = exchange(get);
    EXPECT_EQ(response.body, "via proxy");
    ASSERT_EQ(proxy.requests().size(), 1u);
    // A request to an HTTP proxy carries the absolute URL in its request line instead of just the
    // path, while the Host header still names the backend.
    EXPECT_EQ(proxy.requests()[0].target, kBackend.toEncoded());
    EXPECT_EQ(proxy.requests()[0].header("Host"), "backend.test");
    EXPECT_EQ(proxy.requests()[0].header("Accept"), "application/json");
}

TEST_F(TransportProxyTest, ThePrefetchedAnswerIsTheOneUsed) {
    // The synchronous lookup would say DIRECT; the background one names the
    // proxy, and the send waits for it first.
    asyncLookup = [this](const std::string &) -> QCoro::Task<std::string> {
        co_return proxyAnswer().toStdString();
    };
    // SetUp has already built a resolver with an empty asyncLookup, so the new one takes effect
    // only after a rebuild.
    makeTransport();
    proxy.setReply({200, {}, "via proxy"});
    EXPECT_EQ(exchange(request("GET", kBackend)).body, "via proxy");
    EXPECT_EQ(proxy.requests().size(), 1u);
}

TEST_F(TransportProxyTest, ADeadlineEndingDuringTheLookupTimesOut) {
    auto pending = std::make_shared<Completion<std::string>>();
    asyncLookup = [pending](const std::string &) -> QCoro::Task<std::string> {
        co_await *pending;
        co_return pending->outcome().get();
    };
    makeTransport();
    auto get = request("GET", kBackend);
    // Shorter than the 20 s the resolver allows a lookup, so the request's own deadline is what
    // ends the wait. With a longer timeout the lookup would give up first and the request would go
    // on with DIRECT.
    get.timeout = 10s;
    auto result = start(get);
    time.advance(10s);
    ASSERT_TRUE(result->isSettled());
    const auto failure = failureOf(result);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "The server took too long to answer.");
    EXPECT_TRUE(failure->timedOut());

    // The late answer fills the cache but sends nothing.
    Outcome<std::string> late;
    late.setValue(proxyAnswer().toStdString());
    pending->settle(std::move(late));
    // Gives a request sent by mistake the chance to reach the server; without this the empty list
    // would prove nothing.
    qn::test::drainEvents();
    EXPECT_TRUE(proxy.requests().empty());
}

} // namespace
} // namespace quorlan
