/*
 * Checks both lockdown kinds of the harness, one over a table of native functions and one over a
 * bridge object, and then the choices made at start. The native functions are lambdas without
 * captures that read their answers from one shared object, so a test resets that object, sets the
 * next answer and calls the lockdown. Failures are expected as exceptions that carry the code, the
 * operation and the message.
 */
#include "core/native_bridge/native_bridge_exception.h"
#include "island/harness/harness_lockdown.h"
#include "island/harness/harness_start.h"
#include "island/harness/library_harness_lockdown.h"
#include "unused_native_bridge.h"

#include <QDir>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace quorlan::island {
namespace {

// The native side as the test plays it.
struct Native {
    // Given back by both enter and exit: 0 is success, and the negative values in these tests must
    // end in an exception.
    std::int32_t status = 0;
    const char *slotText = nullptr;
    const char *error = nullptr;
    const char *version = "2.1.0";
    std::int32_t heartbeat = 1;
    // Counts the texts handed back, to show that each copy given out is released once.
    int frees = 0;
};
Native native;

// Uses malloc, with one byte more for the closing zero, because the fake free function below
// releases the text with std::free.
char *copyOf(const char *text) {
    char *copy = static_cast<char *>(std::malloc(std::strlen(text) + 1));
    std::strcpy(copy, text);
    return copy;
}

LibraryHarnessLockdown::Exports fakeExports() {
    LibraryHarnessLockdown::Exports exports;
    // The slot can be filled on failure too, and stays untouched when there is no text.
    exports.lockEnter = [](char **slot) {
        if (native.slotText)
            *slot = copyOf(native.slotText);
        return native.status;
    };
    exports.lockExit = [] { return native.status; };
    exports.heartbeat = [] { return native.heartbeat; };
    exports.free = [](char *text) {
        ++native.frees;
        std::free(text);
    };
    // Each call gives a new copy that the caller must release, unlike the version text below,
    // which is a literal and must not be freed.
    exports.lastError = []() -> char * { return native.error ? copyOf(native.error) : nullptr; };
    exports.version = [] { return native.version; };
    return exports;
}

// Returns a copy of the exception so the caller can check its fields after the handler ends. If
// nothing is thrown, it records a failure and returns a placeholder with code 0; other exception
// types pass through.
NativeBridgeException failureOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const NativeBridgeException &error) {
        return error;
    }
    ADD_FAILURE() << "no NativeBridgeException";
    return NativeBridgeException(0, "", std::nullopt);
}

TEST(LibraryHarnessLockdown, EnterGivesThePrecheckAndReleasesEveryText) {
    native = {};
    LibraryHarnessLockdown lockdown(fakeExports());
    native.slotText = R"({"ok":true})";
    EXPECT_EQ(lockdown.enter(), R"({"ok":true})");
    EXPECT_EQ(native.frees, 1);
    native.slotText = nullptr;
    EXPECT_EQ(lockdown.enter(), "");

    // The rows cover both texts, the error alone, the slot alone and neither. With both, the
    // message is the error, a space and the slot text; with neither there is no message at all.
    const struct {
        std::int32_t status;
        const char *slot;
        const char *error;
        std::optional<std::string> message;
    } failures[] = {
        {-4, R"({"ok":false})", "qn_lock_enter: pre-check failed",
         R"(qn_lock_enter: pre-check failed {"ok":false})"},
        {-2, nullptr, "qn_lock_enter: not initialised", "qn_lock_enter: not initialised"},
        {-4, R"({"ok":false})", nullptr, R"({"ok":false})"},
        {-9, nullptr, nullptr, std::nullopt},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.status);
        native.frees = 0;
        native.status = f.status;
        native.slotText = f.slot;
        native.error = f.error;
        const auto error = failureOf([&] { lockdown.enter(); });
        EXPECT_EQ(error.code(), f.status);
        EXPECT_EQ(error.op(), "qn_lock_enter");
        EXPECT_EQ(error.message(), f.message);
        // The first row expects 2 frees, the second and third 1, and the last 0.
        EXPECT_EQ(native.frees, (f.slot ? 1 : 0) + (f.error ? 1 : 0));
    }
}

TEST(LibraryHarnessLockdown, ExitHeartbeatAndSource) {
    native = {};
    LibraryHarnessLockdown lockdown(fakeExports());
    lockdown.exit();
    native.status = -3;
    native.error = "qn_lock_exit: not locked";
    const auto error = failureOf([&] { lockdown.exit(); });
    EXPECT_EQ(error.op(), "qn_lock_exit");
    EXPECT_EQ(error.message(), "qn_lock_exit: not locked");
    // The status is still -3 here, so this also shows that the heartbeat does not depend on it.
    EXPECT_TRUE(lockdown.heartbeat());
    native.heartbeat = 0;
    EXPECT_FALSE(lockdown.heartbeat());
    EXPECT_EQ(lockdown.source(), "quorlan_native 2.1.0");
    native.version = nullptr;
    EXPECT_EQ(lockdown.source(), "quorlan_native ?");
    // A library that cannot be opened gives null, not an exception.
    EXPECT_EQ(LibraryHarnessLockdown::open(QStringLiteral("no_such_library_here")), nullptr);
}

// The bridge's side: the normal lockdown, and the pre-check text as it came.
struct LockBridge final : quorlan::test::UnusedNativeBridge {
    // Empty until lockEnter is called, so comparing it with false fails both when the call is
    // missing and when strict mode is asked for.
    std::optional<bool> strictAsked;
    int exits = 0;
    std::string version() override { return "1.4.0"; }
    PrecheckReport lockEnter(bool strict) override {
        strictAsked = strict;
        PrecheckReport report;
        report.ok = true;
        // The space after the colon makes a text that was parsed and written again in compact form
        // differ from this one.
        report.jsonText = R"({"ok": true})";
        return report;
    }
    void lockExit() override { ++exits; }
    bool heartbeat() override { return false; }
};

TEST(BridgeHarnessLockdown, GoesThroughTheBridge) {
    LockBridge bridge;
    BridgeHarnessLockdown lockdown(bridge);
    EXPECT_EQ(lockdown.enter(), R"({"ok": true})");
    EXPECT_EQ(bridge.strictAsked, false);
    lockdown.exit();
    EXPECT_EQ(bridge.exits, 1);
    EXPECT_FALSE(lockdown.heartbeat());
    EXPECT_EQ(lockdown.source(), "NativeBridge 1.4.0");
}

} // namespace
} // namespace quorlan::island

namespace quorlan::island {
namespace {

TEST(HarnessStart, OutputFolderAndLockdownChoice) {
    // Starts with no variables, so the machine's own TEMP cannot affect the result. A missing and
    // an empty TEMP both fall back to the system's temporary folder.
    QProcessEnvironment environment;
    EXPECT_EQ(harnessOutputFolder(environment), QDir::tempPath());
    environment.insert(QStringLiteral("TEMP"), QString());
    EXPECT_EQ(harnessOutputFolder(environment), QDir::tempPath());
    environment.insert(QStringLiteral("TEMP"), QStringLiteral("/var/tmp/s1"));
    EXPECT_EQ(harnessOutputFolder(environment), "/var/tmp/s1");

    LockBridge bridge;
    const auto lockdown = harnessLockdownFor(&bridge);
    ASSERT_NE(lockdown, nullptr);
    // The source text tells the two kinds apart: with a bridge at hand, the lockdown goes through
    // it.
    EXPECT_EQ(lockdown->source(), "NativeBridge 1.4.0");
}

} // namespace
} // namespace quorlan::island
