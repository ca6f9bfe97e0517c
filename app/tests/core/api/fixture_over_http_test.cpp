/*
 * Runs one practice-test journey twice, first on the fixture API and then through the HTTP client,
 * and expects equal JSON records. The records of the first run become the replies of a local
 * server for the second, so the comparison covers parsing and writing in the HTTP path. The
 * fixture waits on fake time that the test advances by hand, while the HTTP run waits on real
 * events. At the end the request paths are checked against the order of the journey's calls.
 */
#include "core/api/fixtures/fixture_v1_api.h"
#include "core/api/http_v1_api.h"
#include "core/http/http_transport.h"
#include "core/http/proxy_resolver.h"
#include "event_loop.h"
#include "fake_time.h"
#include "loopback_http_server.h"
#include "observe.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

using namespace std::chrono_literals;

// A practice-test journey; every step's record as its wire JSON. Arguments
// are named locals, never built inside a co_await (docs/architecture.md,
// "Coroutines").
QCoro::Task<std::vector<Json>> journey(V1Api &api) {
    std::vector<Json> records;
    const AuthLoginRequest login{"student@example.test", "secret"};
    records.push_back((co_await api.authLogin(login)).toJson());
    records.push_back((co_await api.home(std::nullopt)).home->toJson());
    const PastpaperOpenRequest open;
    const auto bundle = co_await api.pastpaperOpen(52, open);
    records.push_back(bundle.toJson());
    // The later calls use the id from the opened bundle. The server replays that bundle, so both
    // runs ask for the same attempt.
    const auto attemptId = bundle.attempt.id;
    records.push_back((co_await api.pastpaperStart(attemptId, "start-1")).toJson());
    SyncRequest sync;
    // Needs a bundle with at least one module, since front() on an empty list is undefined.
    sync.moduleId = bundle.modules.front().id;
    sync.seq = 1;
    records.push_back((co_await api.pastpaperSync(attemptId, sync, "sync-1")).toJson());
    records.push_back((co_await api.pastpaperPause(attemptId)).toJson());
    records.push_back((co_await api.pastpaperResume(attemptId)).toJson());
    records.push_back((co_await api.media(AttemptKind::pastpaper, attemptId)).toJson());
    co_return records;
}

TEST(FixtureOverHttpTest, AJourneyGivesTheSameRecordsDirectlyAndOverHttp) {
    test::FakeTime time;
    FixtureV1Api fixture(time, time);
    auto direct = test::observe(journey(fixture));
    // Draining comes first so that the journey can reach its next wait; advancing the clock by one
    // call delay then lets that call finish. The limit of 100 steps is ample for eight calls and
    // keeps a stuck journey from looping for ever.
    for (int step = 0; step < 100 && !direct->isSettled(); ++step) {
        qn::test::drainEvents();
        time.advance(FixtureV1Api::kCallDelay);
    }
    ASSERT_TRUE(direct->isSettled());
    const auto expected = direct->outcome().get();

    // The backend's replies are exactly the records the fixtures gave.
    test::LoopbackHttpServer server;
    std::size_t served = 0;
    // Replies are handed out by position and not by path, so a request too many or out of order
    // gets the wrong record. at() throws once the records have run out.
    server.setHandler([&](const test::RecordedRequest &) {
        return test::CannedReply(200, {{"Content-Type", "application/json"}},
                                 QByteArray::fromStdString(expected.at(served++).dump()));
    });
    // The lookup answers "DIRECT" for whatever it is asked, so the proxy settings of the machine
    // play no part.
    ProxyResolver resolver([](const std::string &) { return std::string("DIRECT"); }, nullptr, time,
                           time);
    HttpTransport transport(ApiConfig::fromSetting(server.url().toString().toStdString()), resolver,
                            time);
    HttpV1Api http(transport, time);
    auto overHttp = test::observe(journey(http));
    ASSERT_TRUE(qn::test::drainUntil([&] { return overHttp->isSettled(); }));
    EXPECT_EQ(overHttp->outcome().get(), expected);

    // The requests were the ones the fixtures answered, in order.
    ASSERT_EQ(server.requests().size(), fixture.calls().size());
    const char *targets[] = {"/api/desktop/auth/login/",
                             "/api/desktop/v1/home",
                             "/api/desktop/v1/pastpapers/52/open",
                             "/start",
                             "/sync",
                             "/pause",
                             "/resume",
                             "/media"};
    // Only the end of each path is compared, because from "/start" on the part before it contains
    // the attempt id.
    for (std::size_t i = 0; i < server.requests().size(); ++i)
        EXPECT_TRUE(server.requests()[i].target.endsWith(targets[i]))
            << server.requests()[i].target.toStdString();
}

} // namespace
} // namespace quorlan
