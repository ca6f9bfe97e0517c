// The lockdown exports inside the frame, run in this process with a fixed
// pre-check probe, without an X display: entry succeeds with a note, and
// every export answers.
#include "ffi/last_error.h"
#include "platform/linux/lock_runtime.h"
#include "quorlan_native.h"
#include "temp_env.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace quorlan::native::test {
namespace {

// Keeps a reference to the facts, not a copy, so a test can edit them between two export calls and
// the next pre-check sees the new values.
class FixedProbe : public PrecheckProbe {
public:
    explicit FixedProbe(MachineFacts &facts)
        : facts_(facts) {}
    MachineFacts gather(bool) override { return facts_; }

private:
    MachineFacts &facts_;
};

// The text belongs to the caller and goes back through qn_free once copied. A null pointer means
// no error or note is set, which nullopt keeps apart from an empty text.
std::optional<std::string> lastError() {
    char *text = qn_last_error();
    if (text == nullptr)
        return std::nullopt;
    std::string copy(text);
    qn_free(text);
    return copy;
}

// Takes over a string that an export handed out: copies it, then frees the original, so the result
// must not be used through the raw pointer afterwards.
std::optional<std::string> take(char *text) {
    if (text == nullptr)
        return std::nullopt;
    std::string copy(text);
    qn_free(text);
    return copy;
}

constexpr const char *kPassing = R"({"ok":true,"displays":1,"remote":false,"vm":false,"apps":[]})";

// The exports work on state shared by the whole process, so the steps build on one another and
// their order matters: refused calls first, then init, entry, a refused second entry, and exit.
TEST(LockExports, LockdownWithoutADisplay) {
    ScopedEnvironment environment;
    environment.set("DISPLAY", std::nullopt);
    MachineFacts facts;
    LockRuntime::process().useProbe(std::make_unique<FixedProbe>(facts));

    EXPECT_EQ(qn_init(0, "0.3.2"), QN_E_BAD_ARGUMENT);
    EXPECT_EQ(lastError(), "qn_init: hwnd 0x0 is not a window");
    // The blank version is what gets reported here, not the handle.
    EXPECT_EQ(qn_init(-1, " "), QN_E_BAD_ARGUMENT);
    EXPECT_EQ(lastError(), "qn_init: app_version is empty");
    char *json = nullptr;
    // Entry before a successful init writes no report, so there is nothing to free.
    EXPECT_EQ(qn_lock_enter(&json), QN_E_NOT_INITIALISED);
    EXPECT_EQ(json, nullptr);

    // Without a display the window cannot be checked; any handle is taken.
    ASSERT_EQ(qn_init(0x5a0001, "0.3.2"), QN_OK);
    EXPECT_EQ(lastError(), std::nullopt);

    // Success and a last error can come together: the lockdown is in force, and the text is a note
    // about the window step that did not work.
    ASSERT_EQ(qn_lock_enter_ex(QN_LOCK_STRICT, &json), QN_OK);
    EXPECT_EQ(take(json), kPassing);
    EXPECT_EQ(lastError(), "qn_lock_enter: fullscreen failed: no X11 display (the lockdown "
                           "holds on X11 sessions only)");
    EXPECT_EQ(qn_heartbeat(), 1);
    EXPECT_EQ(lastError(), std::nullopt) << "every framed export clears the note";

    // A failing pre-check refuses, hands the report out, and leaves the
    // lockdown in force.
    facts.displays = 2;
    // The report is handed out on this failure too, so the caller has to free it just as after a
    // success.
    EXPECT_EQ(qn_lock_enter(&json), QN_E_PRECHECK_FAILED);
    EXPECT_EQ(take(json), R"({"ok":false,"displays":2,"remote":false,"vm":false,"apps":[]})");
    EXPECT_EQ(lastError(), "qn_lock_enter: the machine fails the pre-check");
    EXPECT_EQ(qn_heartbeat(), 1);
    // The state keeps the report of the entry that locked, still with one display, and not the
    // refused one with two.
    EXPECT_EQ(LockState::process().precheckWhileLocked(), kPassing);

    EXPECT_EQ(qn_keep_awake(1), QN_OK);
    EXPECT_EQ(qn_lock_exit(), QN_OK);
    EXPECT_EQ(qn_heartbeat(), 0);
    // The kept report goes with the lockdown, so after the exit there is none.
    EXPECT_FALSE(LockState::process().precheckWhileLocked());
    EXPECT_EQ(qn_keep_awake(0), QN_OK);
    EXPECT_EQ(qn_lock_exit(), QN_OK) << "exit without a lockdown";
}

TEST(LockExports, PrecheckNamesWhatItCouldNotRead) {
    MachineFacts facts;
    facts.unreadable = {"the firmware description (/sys/class/dmi/id)",
                        "the login session (logind)"};
    // The hypervisor makes the report fail with "vm" true, while the call itself still returns
    // QN_OK. The two unreadable sources do not appear in the JSON; they are joined with a comma in
    // the last error.
    facts.hypervisor = true;
    LockRuntime::process().useProbe(std::make_unique<FixedProbe>(facts));
    char *json = nullptr;
    ASSERT_EQ(qn_precheck_json(&json), QN_OK) << "the report is written whatever it says";
    EXPECT_EQ(take(json), R"({"ok":false,"displays":1,"remote":false,"vm":true,"apps":[]})");
    EXPECT_EQ(lastError(), "qn_precheck_json: could not read the firmware description "
                           "(/sys/class/dmi/id), the login session (logind)");

    // The hypervisor fact stays set, so this second report comes from a failing machine as well.
    // No note remains because notes name unreadable sources, not failed checks.
    facts.unreadable.clear();
    ASSERT_EQ(qn_precheck_json_ex(QN_LOCK_STRICT, &json), QN_OK);
    qn_free(json);
    EXPECT_EQ(lastError(), std::nullopt);
}

} // namespace
} // namespace quorlan::native::test
