/*
 * Runs the outbox over a real HTTP client and a loopback server, while the retry waits run on fake
 * time. A socket's answer comes in real time, so the tests drain events until the listener's
 * counters and idle lanes show that a send has ended, and then advance the clock to let a retry
 * fall due. The handler notes the idempotency key of each request it gets, which shows what really
 * reached the server.
 */
#include "core/api/http_v1_api.h"
#include "core/http/http_transport.h"
#include "core/http/proxy_resolver.h"
#include "loopback_http_server.h"
#include "outbox_test_fixture.h"

namespace quorlan::test {
namespace {

// The outbox over the real HTTP client and a loopback server that is cut
// and brought back: rows wait out the outage and are each sent once.
class OutboxHttpTest : public ::testing::Test {
protected:
    OutboxHttpTest() {
        server.setHandler([this](const RecordedRequest &request) {
            keys.push_back(request.header("Idempotency-Key").value_or("").toStdString());
            return CannedReply(200, {{"Content-Type", "application/json"}},
                               R"({"id": 1, "status": "NEW"})");
        });
        sender->setListener(&listener);
    }

    // The hub closes before the store because a send that is finishing still updates its row.
    void TearDown() override {
        server.start();
        auto closing = observe(hub.close());
        EXPECT_TRUE(qn::test::drainUntil([&] { return closing->isSettled(); }));
        await(store->close());
    }

    void enqueueReport(const std::string &key) {
        ASSERT_TRUE(await(store->enqueue(OutboxTest::reportItem(kAttempt, key))));
    }
    // Fake time cannot answer a call here, so unlike in `OutboxTest::quiet()` a lane that waits
    // for a reply counts as unfinished.
    bool idle() const {
        return !sender->laneBusy(OutboxLane::low) && !sender->laneBusy(OutboxLane::exam) &&
               !sender->laneBusy(OutboxLane::urgent);
    }

    static constexpr std::int64_t kAttempt = 9123;

    TempFolder folder;
    FakeSealingBridge bridge;
    std::unique_ptr<ExamStore> store = ExamStore::open(folder.path(), bridge, 42);
    FakeTime time;
    LoopbackHttpServer server;
    ProxyResolver resolver{[](const std::string &) { return std::string("DIRECT"); }, nullptr, time,
                           time};
    // The address is read once, so the server must be listening by now and must come back under
    // the same one after a stop.
    HttpTransport transport{ApiConfig::fromSetting(server.url().toString().toStdString()), resolver,
                            time};
    HttpV1Api api{transport, time};
    OutboxHub hub{api, OutboxClocks{time, time, time}, *store};
    std::shared_ptr<OutboxSender> sender = hub.senderFor(kAttempt, AttemptKind::pastpaper);
    RecordingListener listener{time};
    std::vector<std::string> keys; // idempotency keys as the server received them
};

TEST_F(OutboxHttpTest, RowsWaitOutACutServerAndAreSentOnceWhenItIsBack) {
    enqueueReport("report.1");
    sender->kickAll();
    ASSERT_TRUE(qn::test::drainUntil([&] { return listener.sent == 1 && idle(); }));

    server.stop();
    enqueueReport("report.2");
    enqueueReport("report.3");
    sender->kickAll();
    // One failure for two rows: `report.2` heads the lane, and `report.3` is not tried behind it.
    ASSERT_TRUE(qn::test::drainUntil([&] { return listener.failed == 1 && idle(); }));
    EXPECT_EQ(listener.failures.back(), OutboxFailure::network);

    // Still cut at the first retry: the row waits again, longer.
    time.advance(1200ms);
    ASSERT_TRUE(qn::test::drainUntil([&] { return listener.failed == 2 && idle(); }));
    EXPECT_EQ(listener.failures.back(), OutboxFailure::network);
    EXPECT_EQ(listener.sent, 1);

    server.start();
    // Twice the 1200 ms that were enough for the first retry; `report.3` then follows without a
    // further advance.
    time.advance(2400ms);
    ASSERT_TRUE(qn::test::drainUntil([&] { return listener.sent == 3 && idle(); }));
    EXPECT_EQ(keys, (std::vector<std::string>{"report.1", "report.2", "report.3"}));
    EXPECT_EQ(await(store->countAllUnsent()), 0);
}

TEST_F(OutboxHttpTest, AServerErrorIsRetriedAfterItsRetryAfterHeader) {
    int refusals = 1;
    server.setHandler([&](const RecordedRequest &request) {
        keys.push_back(request.header("Idempotency-Key").value_or("").toStdString());
        // Counts down in place: 1 gives the 503, 0 and below give the 200.
        if (refusals-- > 0)
            return CannedReply(503, {{"Retry-After", "7"}, {"Content-Type", "application/json"}},
                               R"({"detail": "Busy."})");
        return CannedReply(200, {{"Content-Type", "application/json"}},
                           R"({"id": 2, "status": "NEW"})");
    });
    enqueueReport("report.busy");
    sender->kickAll();
    ASSERT_TRUE(qn::test::drainUntil([&] { return listener.failed == 1 && idle(); }));
    EXPECT_EQ(listener.failures.back(), OutboxFailure::retrying);
    // One millisecond short of the header's 7 s: 6999 ms must bring no second send, and 1 ms more
    // makes it due.
    time.advance(6999ms);
    qn::test::drainEvents();
    EXPECT_EQ(listener.sending, 1);
    time.advance(1ms);
    ASSERT_TRUE(qn::test::drainUntil([&] { return listener.sent == 1 && idle(); }));
    EXPECT_EQ(keys, (std::vector<std::string>{"report.busy", "report.busy"}));
}

} // namespace
} // namespace quorlan::test
