#pragma once

#include <mutex>

typedef struct _XDisplay Display;

namespace quorlan::native {

// Keeps the system and the display awake while held.
class SleepBlocker {
public:
    virtual ~SleepBlocker() = default;
    // Idempotent: holding twice holds once.
    virtual void hold(bool on) = 0;
};

// The desktop's keep-awake: a logind inhibitor of sleep and idle (held as the
// file descriptor logind hands out) and, on an X11 session, the screen saver
// and display power saving suspended for as long as a connection of ours
// stays open. Either part that the machine lacks is left out silently.
class DesktopSleepBlocker : public SleepBlocker {
public:
    DesktopSleepBlocker() = default;
    ~DesktopSleepBlocker() override;
    DesktopSleepBlocker(const DesktopSleepBlocker &) = delete;
    DesktopSleepBlocker &operator=(const DesktopSleepBlocker &) = delete;

    void hold(bool on) override;

private:
    void takeInhibitor();
    void suspendScreenSaver();
    void release();

    std::mutex mutex_;
    bool held_ = false;
    int inhibitor_ = -1;
    Display *display_ = nullptr;
};

} // namespace quorlan::native
