#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace quorlan::native {

// The process-wide lockdown state that the proof and the update apply read:
// whether a lockdown is in force, the pre-check report kept at its last
// entry, and the application version given at initialisation. Lock entry
// and exit write it.
class LockState {
public:
    // A successful entry: locked, keeping this entry's pre-check report.
    void enter(std::string precheckJson);
    // The lockdown ended: unlocked, the kept report dropped.
    void release();
    // The report kept at the last entry, or none when not locked.
    std::optional<std::string> precheckWhileLocked() const;
    bool locked() const;

    // The first version given wins; later ones are ignored.
    void setAppVersionOnce(std::string version);
    // None until initialisation has run in this process.
    std::optional<std::string> appVersion() const;

    static LockState &process();

private:
    mutable std::mutex mutex_;
    bool locked_ = false;
    std::string precheckJson_;

    mutable std::mutex versionMutex_;
    std::optional<std::string> appVersion_;
};

} // namespace quorlan::native
