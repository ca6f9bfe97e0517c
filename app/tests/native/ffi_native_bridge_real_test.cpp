/*
 * Runs the bridge against the library at QUORLAN_NATIVE_PATH, so the sizes, codes and error texts
 * expected here come from real native code. Calls are made on the test thread, from a
 * BackgroundWorker and through the bridge's own background operations. In the last two cases the
 * test observes the result, drains the event loop until it settles, and only then reads the
 * outcome, which gives the value or throws the native failure.
 */
#include "core/async/background_worker.h"
#include "core/native_bridge/native_bridge_exception.h"
#include "event_loop.h"
#include "fake_time.h"
#include "native/ffi_native_bridge.h"
#include "observe.h"
#include "temp_env.h"

#include <gtest/gtest.h>

using namespace quorlan;
using quorlan::native::test::TestUser;
using quorlan::test::FakeTime;
using quorlan::test::observe;

namespace {

// The built native library, its data and key files inside a temporary user.
class RealBridge : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the library is already open when
    // DISPLAY is removed.
    RealBridge() {
        // Away-from-the-window reads the desktop; without one it is false.
        user.environment().set("DISPLAY", std::nullopt);
    }

    // Member order matters: the user's environment exists before the library is opened and
    // outlives the bridge, and time must be built before it is passed to open.
    TestUser user;
    FakeTime time;
    std::unique_ptr<FfiNativeBridge> bridge = FfiNativeBridge::open({QUORLAN_NATIVE_PATH}, time);
};

} // namespace

TEST_F(RealBridge, BytesSurviveARoundTrip) {
    for (const QByteArray &plain : {QByteArray(), QByteArray("answers: B, D, A")}) {
        SCOPED_TRACE(plain.toStdString());
        const QByteArray sealed = bridge->seal(plain);
        // Sealing adds a nonce and a tag, 28 bytes together: the empty input becomes 28 bytes and
        // the 16-byte text becomes 44.
        EXPECT_EQ(sealed.size(), plain.size() + 28);
        EXPECT_EQ(bridge->unseal(sealed), plain);
        const QByteArray protectedBytes = bridge->protect(plain);
        // This holds for the empty input too, so protecting nothing must still give some bytes.
        EXPECT_NE(protectedBytes, plain);
        EXPECT_EQ(bridge->unprotect(protectedBytes), plain);
    }
}

// Stores seal and unseal on workers of their own: the bridge's bindings are
// fixed at open and the library keeps the last error per thread, so a call
// from a worker works and fails with its own text.
TEST_F(RealBridge, SealingAndItsFailuresWorkFromAWorker) {
    BackgroundWorker worker("sealing");
    // The job holds a plain pointer and does not own the bridge; the fixture keeps it alive until
    // the result has settled.
    auto sealJob = [bridge = bridge.get()] { return bridge->seal("figure bytes"); };
    auto sealed = observe(worker.run(std::move(sealJob)));
    ASSERT_TRUE(qn::test::drainUntil([&] { return sealed->isSettled(); }));
    // Unsealing happens on the test thread, which shows that bytes sealed on a worker are not tied
    // to that thread.
    EXPECT_EQ(bridge->unseal(sealed->outcome().get()), "figure bytes");

    auto refuseJob = [bridge = bridge.get()] { return bridge->unseal("garbage"); };
    auto refused = observe(worker.run(std::move(refuseJob)));
    ASSERT_TRUE(qn::test::drainUntil([&] { return refused->isSettled(); }));
    try {
        refused->outcome().get();
        ADD_FAILURE() << "unsealed";
    } catch (const NativeBridgeException &error) {
        EXPECT_EQ(error.message(),
                  "qn_open: sealed data is 7 bytes, shorter than nonce + tag (28)");
    }
}

TEST_F(RealBridge, AFailingCallCarriesItsOpAndTheLibrarysText) {
    try {
        // The text has 7 bytes, fewer than the 28 that even an empty sealed value needs, so the
        // length alone is enough to refuse it.
        bridge->unseal("garbage");
        ADD_FAILURE() << "unsealed";
    } catch (const NativeBridgeException &error) {
        EXPECT_EQ(error.code(), -5);
        EXPECT_EQ(error.op(), "qn_open");
        EXPECT_EQ(error.message(),
                  "qn_open: sealed data is 7 bytes, shorter than nonce + tag (28)");
    }
}

TEST_F(RealBridge, QueriesAnswerWithoutALockdown) {
    EXPECT_EQ(bridge->version(), "0.2.0");
    EXPECT_FALSE(bridge->heartbeat());
    EXPECT_FALSE(bridge->awayNow());
    const PrecheckReport report = bridge->precheck();
    // Zero is a valid count, since the fixture leaves no desktop to read.
    EXPECT_GE(report.displays, 0);
    const auto battery = bridge->battery();
    // A machine may have no battery, or one that gives no percentage; the upper bound is checked
    // only when there is a number.
    if (battery && battery->percent) {
        EXPECT_LE(*battery->percent, 100);
    }
    // Only the end is compared, because the host's settings may put proxies before the final
    // DIRECT.
    EXPECT_TRUE(bridge->proxyFor("http://example.test/").ends_with("DIRECT"));
    EXPECT_THROW(bridge->prove(1, "nonce"), NativeBridgeException); // no qn_init, no lock
}

TEST_F(RealBridge, WorkersOpenTheLibraryAgain) {
    auto uninstall = observe(bridge->uninstallLegacy());
    ASSERT_TRUE(qn::test::drainUntil([&] { return uninstall->isSettled(); }));
    // The temporary user starts without a legacy program, so the operation succeeds and finds
    // nothing.
    EXPECT_FALSE(uninstall->outcome().get().found);

    auto proxy = observe(bridge->proxyForInBackground("http://example.test/"));
    ASSERT_TRUE(qn::test::drainUntil([&] { return proxy->isSettled(); }));
    EXPECT_TRUE(proxy->outcome().get().ends_with("DIRECT"));

    // The ftp scheme makes the native call fail on its argument, which shows that a worker's code,
    // op and text reach the caller.
    auto update = observe(bridge->checkUpdate("stable", "ftp://feed.test/"));
    ASSERT_TRUE(qn::test::drainUntil([&] { return update->isSettled(); }));
    try {
        update->outcome().get();
        ADD_FAILURE() << "checked";
    } catch (const NativeBridgeException &error) {
        EXPECT_EQ(error.code(), -1);
        EXPECT_EQ(error.op(), "qn_update_check");
        EXPECT_EQ(error.message(), "qn_update_check: feed_url must be http(s)");
    }
}
