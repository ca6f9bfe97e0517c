#pragma once

#include "lock/lock_state.h"
#include "lock/lock_window_system.h"
#include "lock/lockdown_switches.h"
#include "lock/precheck_report.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quorlan::native {

// A lockdown's life: binding to the main window, entry after a passing
// pre-check, exit, the heartbeat and the watchdog that ends a lockdown whose
// heartbeat stopped, and the keep-awake wish. Whether a lockdown is in force
// and the report kept at entry live in the shared LockState; the rest lives
// here behind one mutex that is never held while a window job runs.
class LockService {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Precheck = std::function<PrecheckReport(bool strict)>;

    // A heartbeat gap longer than this ends the lockdown; exactly this does not.
    static constexpr std::chrono::seconds kHeartbeatLimit{10};

    LockService(LockState &state, LockWindowSystem &windows, LockdownSwitches &switches, Clock now,
                Precheck precheck);

    enum class InitRefusal { kNone, kEmptyVersion, kNotAWindow };
    // Binds the main window (every call replaces it); the first version given
    // is kept for the process.
    InitRefusal init(std::uint64_t window, std::string_view appVersion);

    struct Entry {
        enum class Outcome { kLocked, kNotInitialised, kPrecheckFailed };
        Outcome outcome = Outcome::kNotInitialised;
        std::string precheckJson;
        // A step that failed without failing the entry.
        std::optional<std::string> note;
    };
    Entry enter(bool strict);
    void exit();
    // Stamps the heartbeat while locked; false when no lockdown is in force.
    // A lockdown that the window system could not restore is ended here and
    // answered as lost, never as held.
    bool heartbeat();
    void keepAwake(bool on);
    // One watchdog check; true when it ended the lockdown.
    bool watchdogTick();

private:
    // Ends the lockdown, without waiting for the window thread, when one is
    // in force and due (checked under the mutex) holds.
    bool releaseIf(const std::function<bool()> &due);

    LockState &state_;
    LockWindowSystem &windows_;
    LockdownSwitches &switches_;
    Clock now_;
    Precheck precheck_;

    std::mutex mutex_;
    bool keepAwakeWish_ = false;
    std::uint64_t window_ = 0;
    std::chrono::steady_clock::time_point heartbeat_;
    std::optional<SavedLook> saved_;
};

} // namespace quorlan::native
