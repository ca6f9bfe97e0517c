/*
 * Steers a stub library through its shared control block to check how the bridge turns native
 * statuses, texts and buffers into results and exceptions, and that it releases what it was given.
 * A test sets the status, text or error first, makes the call, then reads the counters the stub
 * kept. Download tests also drive a fake clock: advancing it runs the progress polling, while the
 * native call stays blocked until finishStubDownload gives it a status. Background results are
 * read only after the event loop has been drained until they settle.
 */
#include "core/native_bridge/native_bridge_exception.h"
#include "event_loop.h"
#include "fake_time.h"
#include "native/ffi_native_bridge.h"
#include "native/native_worker.h"
#include "observe.h"
#include "stub_library.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace quorlan;
using namespace std::chrono_literals;
using quorlan::test::FakeTime;
using quorlan::test::observe;

namespace {

// Serves both as the text the stub writes and as the exception message expected back, so the two
// must match byte for byte.
constexpr char kRefusedReport[] =
    R"({"ok":false,"displays":2,"remote":false,"vm":false,"apps":[]})";

// Runs `fn`, which must throw NativeBridgeException, and gives the exception.
NativeBridgeException bridgeFailure(const std::function<void()> &fn) {
    // An exception of another type is not caught here and fails the test by itself.
    try {
        fn();
    } catch (const NativeBridgeException &error) {
        return error;
    }
    ADD_FAILURE() << "no NativeBridgeException";
    // Reached only after the failure was recorded; the placeholder lets the caller go on to its
    // own checks.
    return NativeBridgeException(0, "", std::nullopt);
}

// Waits for a background result and gives the exception it settled with. It uses EXPECT because
// gtest's ASSERT macros can only return from void functions.
template <class T> NativeBridgeException taskFailure(std::shared_ptr<Completion<T>> &result) {
    EXPECT_TRUE(qn::test::drainUntil([&] { return result->isSettled(); }));
    return bridgeFailure([&] { result->outcome().get(); });
}

class StubBridge : public ::testing::Test {
protected:
    // Refers to the control block inside the loaded library, so a write here is seen by the
    // bridge's next native call.
    StubControl &stub = quorlan::test::stubControl(STUB_LIBRARY);
    FakeTime time;
    std::unique_ptr<FfiNativeBridge> bridge = FfiNativeBridge::open({STUB_LIBRARY}, time);
};

} // namespace

// Status -4 means a refusal only when a report comes with it. The last error is set in each case,
// so the first one also shows that the report wins over that text.
TEST_F(StubBridge, LockEnterTellsARefusalByThePrecheckFromOtherFailures) {
    struct Case {
        std::int32_t status;
        const char *outText;
        std::string message;
    } cases[] = {
        // Refused by the pre-check: the report itself is the message.
        {-4, kRefusedReport, kRefusedReport},
        // The same status without a report is an ordinary failure.
        {-4, nullptr, "qn_lock_enter: no report"},
        // A text left in the slot on failure is released, not read.
        {-2, "stray", "qn_lock_enter: no report"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        // The cases share one control block, so the counter starts again for each of them.
        stub.outTextFrees = 0;
        stub.status = c.status;
        stub.outText = c.outText;
        stub.error = "qn_lock_enter: no report";
        const auto error = bridgeFailure([&] { bridge->lockEnter(true); });
        EXPECT_EQ(error.code(), c.status);
        EXPECT_EQ(error.op(), "qn_lock_enter");
        EXPECT_EQ(error.message(), c.message);
        // One release for each text written: 1 for the report and for the stray text, 0 for the
        // empty slot.
        EXPECT_EQ(stub.outTextFrees, c.outText != nullptr ? 1 : 0);
    }
    stub.status = -4;
    stub.outText = kRefusedReport;
    const auto refusal = bridgeFailure([&] { bridge->lockEnter(); });
    // The message of a refusal can be parsed again as a report, which is how a caller gets at the
    // reasons.
    EXPECT_FALSE(readJsonText<PrecheckReport>(*refusal.message()).ok);

    // A report keeps the native text whole, spacing included, for showing.
    constexpr const char *kAccepted =
        R"({"ok": true, "displays": 1, "remote": false, "vm": false, "apps": []})";
    stub.status = 0;
    stub.outText = kAccepted;
    const PrecheckReport entered = bridge->lockEnter();
    EXPECT_TRUE(entered.ok);
    // The spaces after the colons would be lost if the text were rebuilt from the parsed fields.
    EXPECT_EQ(entered.jsonText, kAccepted);
    EXPECT_EQ(bridge->precheck().jsonText, kAccepted);
}

// The stub writes its text whatever the status, so a failing call also leaves the bridge a string
// to free.
TEST_F(StubBridge, TextOutputsAreReleasedOnEveryPath) {
    stub.status = -6;
    stub.outText = "stray";
    stub.error = "qn_precheck_json: cannot list windows";
    const auto error = bridgeFailure([&] { bridge->precheck(); });
    EXPECT_EQ(error.op(), "qn_precheck_json");
    EXPECT_EQ(error.message(), "qn_precheck_json: cannot list windows");
    EXPECT_EQ(stub.outTextFrees, 1);

    // A failure without a last-error text has no message.
    stub.error = nullptr;
    EXPECT_EQ(bridgeFailure([&] { bridge->proxyFor("http://a.test/"); }).message(), std::nullopt);

    stub.status = 0;
    stub.outText = "PROXY p.test:8080; DIRECT";
    EXPECT_EQ(bridge->proxyFor("http://a.test/"), "PROXY p.test:8080; DIRECT");
    // A JSON null is a successful answer meaning that there is no battery, not a failure.
    stub.outText = "null";
    EXPECT_EQ(bridge->battery(), std::nullopt);
}

// Status 0 with an empty slot breaks the native contract. It is raised as NativeBindingError, so
// callers can tell it from a failure the library reported.
TEST_F(StubBridge, SuccessWithoutOutputIsNotABridgeFailure) {
    stub.status = 0;
    stub.outText = nullptr;
    const std::vector<std::function<void()>> calls = {
        [&] { bridge->precheck(); },
        [&] { bridge->lockEnter(); },
        [&] { bridge->prove(7, "nonce"); },
    };
    for (const auto &call : calls)
        EXPECT_THROW(call(), NativeBindingError);
}

// Covers the success and failure paths, because the stub checks the input at a different call in
// each: qn_free_bytes after success, qn_last_error after failure.
TEST_F(StubBridge, ByteInputsAreWipedAndOutputsReleased) {
    for (const std::int32_t status : {0, -5}) {
        SCOPED_TRACE(status);
        stub.status = status;
        stub.error = "qn_seal: no key";
        // Set back to -1 so that a result from the previous pass cannot satisfy the check below.
        stub.inputWiped = -1;
        if (status == 0)
            EXPECT_EQ(bridge->seal("token file"), QByteArray(0, '\0'));
        else
            EXPECT_EQ(bridgeFailure([&] { bridge->seal("token file"); }).op(), "qn_seal");
        EXPECT_EQ(stub.lastInputSize, 10u);
        EXPECT_EQ(stub.inputWiped, 1);
    }
    // An empty output still hands its buffer back; an empty input passes size 0.
    EXPECT_EQ(stub.bytesFrees, 1);
    EXPECT_EQ(stub.lastFreedSize, 0u);
    stub.status = 0;
    stub.outBytes = 3;
    // The stub fills its output with 0xAB, so three such bytes show that both the length and the
    // content were taken from the native buffer.
    EXPECT_EQ(bridge->unprotect(QByteArray()), QByteArray(3, '\xAB'));
    EXPECT_EQ(stub.lastInputSize, 0u);
    EXPECT_EQ(stub.lastFreedSize, 3u);
}

// Other positive values and negative codes count as false and raise nothing, so these two queries
// never show a caller why they failed.
TEST_F(StubBridge, OnlyStatusOneIsTrue) {
    for (const std::int32_t status : {1, 0, 2, -99}) {
        stub.status = status;
        EXPECT_EQ(bridge->heartbeat(), status == 1);
        EXPECT_EQ(bridge->awayNow(), status == 1);
    }
}

TEST_F(StubBridge, DownloadReportsEachNewPercentThenOneHundred) {
    std::vector<int> reported;
    auto result =
        observe(bridge->downloadUpdate([&](int percent) { reported.push_back(percent); }));
    time.advance(250ms); // still idle: -1 is not reported
    // The second 40 repeats the last value and is dropped, so these four polls report 0, 40 and
    // 99.
    for (const int progress : {0, 40, 40, 99}) {
        stub.progress = progress;
        time.advance(250ms);
    }
    // Lets the blocked worker return. The final 100 comes from this success, as the polled
    // progress never went beyond 99.
    quorlan::test::finishStubDownload(STUB_LIBRARY, 0);
    ASSERT_TRUE(qn::test::drainUntil([&] { return result->isSettled(); }));
    result->outcome().get();
    EXPECT_EQ(reported, (std::vector<int>{0, 40, 99, 100}));
    // The polling timer must be gone once the download has settled, or it would go on asking for
    // progress.
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST_F(StubBridge, DownloadThatSawOneHundredDoesNotRepeatIt) {
    std::vector<int> reported;
    auto result =
        observe(bridge->downloadUpdate([&](int percent) { reported.push_back(percent); }));
    stub.progress = 100;
    // Leaves time for more than one poll at 100. Neither a later poll nor the successful end may
    // report it a second time.
    time.advance(500ms);
    quorlan::test::finishStubDownload(STUB_LIBRARY, 0);
    ASSERT_TRUE(qn::test::drainUntil([&] { return result->isSettled(); }));
    EXPECT_EQ(reported, (std::vector<int>{100}));
}

TEST_F(StubBridge, FailedDownloadIsRaisedAgainAndReportsNothingMore) {
    std::vector<int> reported;
    stub.error = "qn_update_download: the feed went away";
    auto result =
        observe(bridge->downloadUpdate([&](int percent) { reported.push_back(percent); }));
    stub.progress = 30;
    time.advance(250ms);
    quorlan::test::finishStubDownload(STUB_LIBRARY, -6);
    const auto error = taskFailure(result);
    EXPECT_EQ(error.code(), -6);
    EXPECT_EQ(error.op(), "qn_update_download");
    EXPECT_EQ(error.message(), "qn_update_download: the feed went away");
    EXPECT_EQ(time.pendingTimers(), 0u);
    // Time moves on after the failure to show that no late poll adds a value and that 100 is not
    // reported.
    time.advance(1s);
    EXPECT_EQ(reported, (std::vector<int>{30}));
}

TEST_F(StubBridge, WorkerOperationsReadTheirDocumentsOrRaiseTheWorkersFailure) {
    stub.outText = R"({"available":true,"version":"0.4.0","bytes":12.0})";
    auto update = observe(bridge->checkUpdate("stable", "https://feed.test/"));
    ASSERT_TRUE(qn::test::drainUntil([&] { return update->isSettled(); }));
    // The byte count 12.0 is accepted as the integer 12, and the flag that the document leaves out
    // reads as false.
    EXPECT_EQ(update->outcome().get(), (UpdateInfo{true, "0.4.0", false, 12}));

    // Valid JSON but not a complete document, so the native call succeeds and the error comes from
    // reading its text.
    stub.outText = R"({"found":true})";
    auto uninstall = observe(bridge->uninstallLegacy());
    ASSERT_TRUE(qn::test::drainUntil([&] { return uninstall->isSettled(); }));
    EXPECT_THROW(uninstall->outcome().get(), JsonFormatError);

    // The text from the step above is still in place; with a failing status the bridge must raise
    // the native error and not read it.
    stub.status = -7;
    stub.error = "qn_uninstall_legacy: this program is the legacy one";
    uninstall = observe(bridge->uninstallLegacy());
    const auto error = taskFailure(uninstall);
    EXPECT_EQ(error.code(), -7);
    EXPECT_EQ(error.op(), "qn_uninstall_legacy");
    EXPECT_EQ(error.message(), "qn_uninstall_legacy: this program is the legacy one");
}

// Opening happens as part of the operation, so the failure arrives through the result and not as
// an exception from runOnOwnBinding itself.
TEST(NativeWorker, ALibraryThatCannotBeOpenedFailsTheOperation) {
    auto result = observe(runOnOwnBinding("/nonexistent/libquorlan_native.so",
                                          [](const NativeCalls &) { return 1; }));
    ASSERT_TRUE(qn::test::drainUntil([&] { return result->isSettled(); }));
    EXPECT_THROW(result->outcome().get(), NativeBindingError);
}
