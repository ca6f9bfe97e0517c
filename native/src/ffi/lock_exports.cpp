// Initialisation, the lockdown, the heartbeat, keep-awake, the pre-check and
// closing listed programs.
#include "ffi/frame.h"
#include "ffi/last_error.h"
#include "platform/linux/lock_runtime.h"
#include "quorlan_native.h"

#include <cstdio>
#include <string>
#include <vector>

namespace frame = quorlan::native::frame;
using quorlan::native::CloseOutcome;
using quorlan::native::FfiError;
using quorlan::native::LastError;
using quorlan::native::LockRuntime;
using quorlan::native::LockService;
using quorlan::native::Status;

namespace {

// Compared with == rather than masked, which is enough because requireLockFlags lets only 0 and 1
// through.
constexpr std::uint32_t kLockStrict = 1;

// 255 becomes "0xff". The buffer has room for the prefix, the 16 digits of a 64-bit value and the
// terminator.
std::string hex(std::uintptr_t value) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "0x%jx", static_cast<std::uintmax_t>(value));
    return digits;
}

// "a" and "b" become "a, b": the separator goes in only once there is text before it.
std::string joined(const std::vector<std::string> &parts) {
    std::string text;
    for (const std::string &part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

} // namespace

extern "C" {

// Both refusals become kBadArgument, with the message telling them apart. The watchdog is started
// only after the service has accepted the window and the version.
int32_t qn_init(intptr_t hwnd, const char *app_version) {
    return frame::guard("qn_init", [&] {
        const auto version = frame::requireText(app_version, "app_version");
        LockRuntime &runtime = LockRuntime::process();
        switch (runtime.service().init(static_cast<std::uint64_t>(hwnd), version)) {
        case LockService::InitRefusal::kEmptyVersion:
            throw FfiError(Status::kBadArgument, "app_version is empty");
        case LockService::InitRefusal::kNotAWindow:
            throw FfiError(Status::kBadArgument,
                           "hwnd " + hex(static_cast<std::uintptr_t>(hwnd)) + " is not a window");
        case LockService::InitRefusal::kNone:
            break;
        }
        // A watchdog that fails to start does not fail the call. guard() clears the last error
        // only on entry, so the export answers 0 and this text stays for the caller to read.
        if (const auto failure = runtime.startWatchdog())
            LastError::set("qn_init: watchdog thread failed to start: " + *failure);
    });
}

// The caller gets a report to free with qn_free both when the lock is entered and when the
// pre-check fails. In the other failures the slot stays NULL.
int32_t qn_lock_enter_ex(uint32_t flags, char **out_precheck_json) {
    frame::clearSlots(out_precheck_json);
    // qn_lock_enter comes through here too, so errors from either export carry this name.
    return frame::guard("qn_lock_enter", [&] {
        frame::requireSlot(out_precheck_json, "out_precheck_json");
        frame::requireLockFlags(flags);
        const LockService::Entry entry =
            LockRuntime::process().service().enter(flags == kLockStrict);
        switch (entry.outcome) {
        case LockService::Entry::Outcome::kNotInitialised:
            throw FfiError(Status::kNotInitialised, "qn_init has not run in this process");
        case LockService::Entry::Outcome::kPrecheckFailed:
            // Written before the throw: guard() turns the exception into a status but leaves the
            // slots alone, so the caller receives kPrecheckFailed together with the report that
            // explains it.
            frame::writeText(out_precheck_json, entry.precheckJson);
            throw FfiError(Status::kPrecheckFailed, "the machine fails the pre-check");
        case LockService::Entry::Outcome::kLocked:
            frame::writeText(out_precheck_json, entry.precheckJson);
            // As in qn_init, a note is left as the last error of a call that still answers 0.
            if (entry.note)
                LastError::set("qn_lock_enter: " + *entry.note);
            break;
        }
    });
}

int32_t qn_lock_enter(char **out_precheck_json) {
    return qn_lock_enter_ex(0, out_precheck_json);
}

int32_t qn_lock_exit(void) {
    return frame::guard("qn_lock_exit", [] { LockRuntime::process().service().exit(); });
}

// Answers 1 or 0, not a status. A 0 can mean that the service said no or that something threw;
// only in the second case does guardTruth leave a last error.
int32_t qn_heartbeat(void) {
    return frame::guardTruth("qn_heartbeat",
                             [] { return LockRuntime::process().service().heartbeat(); });
}

// Any non-zero value counts as on.
int32_t qn_keep_awake(int32_t on) {
    return frame::guard("qn_keep_awake",
                        [&] { LockRuntime::process().service().keepAwake(on != 0); });
}

// What the report finds does not change the status: the call answers 0 unless something throws, so
// the caller has to read the JSON for the verdict.
int32_t qn_precheck_json_ex(uint32_t flags, char **out_json) {
    frame::clearSlots(out_json);
    return frame::guard("qn_precheck_json", [&] {
        frame::requireSlot(out_json, "out_json");
        frame::requireLockFlags(flags);
        std::vector<std::string> unreadable;
        const auto report = LockRuntime::process().precheck(flags == kLockStrict, &unreadable);
        frame::writeText(out_json, quorlan::native::precheckJson(report));
        // The report stands; what could not be looked at is said beside it.
        if (!unreadable.empty())
            LastError::set("qn_precheck_json: could not read " + joined(unreadable));
    });
}

int32_t qn_precheck_json(char **out_json) {
    return qn_precheck_json_ex(0, out_json);
}

// The status separates a refused name (kBadArgument) from a program that was not running
// (kNothingToDo), so a caller can treat the second as harmless. Both carry the runtime's own
// message.
int32_t qn_close_app(const char *exe) {
    return frame::guard("qn_close_app", [&] {
        const auto name = frame::requireText(exe, "exe");
        const CloseOutcome outcome = LockRuntime::process().closeApp(name);
        switch (outcome.status) {
        case CloseOutcome::Status::kRefused:
            throw FfiError(Status::kBadArgument, outcome.message);
        case CloseOutcome::Status::kNotRunning:
            throw FfiError(Status::kNothingToDo, outcome.message);
        case CloseOutcome::Status::kClosed:
            break;
        }
    });
}

} // extern "C"
