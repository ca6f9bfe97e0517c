#pragma once

#include "core/clock/instant.h"
#include "core/clock/timer_handle.h"
#include "exam/engine/lockdown/offscreen_event.h"
#include "exam/engine/session/offscreen_status.h"
#include "exam/engine/session/value_notifier.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorlan {

class TimerScheduler;

// Counts the times a student leaves the exam window during a midterm. While
// armed it asks every 250 ms whether the student is away; away for 250 ms is
// a strike, and staying away is another strike every grace period (3 s
// unless the server says otherwise). Each strike is handed out as an
// OffscreenEvent; coming back publishes a warning with the chances left. At
// the limit (3 unless the server says otherwise) or once the server ended
// the sitting, watching stops for good. Strikes the server has not answered
// yet count too. Knows nothing of the engine beyond the functions it gets.
// UI thread only.
class OffscreenGuard {
public:
    static constexpr std::chrono::milliseconds kPollInterval{250};
    static constexpr std::chrono::milliseconds kAwayThreshold{250};
    static constexpr std::chrono::milliseconds kArmDelay{800};
    static constexpr std::int64_t kDefaultLimit = 3;
    static constexpr std::chrono::seconds kDefaultGrace{3};

    struct Sources {
        std::function<bool()> awayNow;                       // the native away test
        std::function<std::string()> newId;                  // a random UUID v4
        std::function<std::chrono::microseconds()> elapsed;  // the engine clock
        std::function<void(const OffscreenEvent &)> onEvent; // the engine's handler
        std::function<Instant()> wallNow;                    // UTC
    };

    // The scheduler must outlive the guard.
    OffscreenGuard(Sources sources, TimerScheduler &timers);
    ~OffscreenGuard();
    OffscreenGuard(const OffscreenGuard &) = delete;
    OffscreenGuard &operator=(const OffscreenGuard &) = delete;

    // Arming starts watching after the arm delay; disarming stops at once
    // (strikes already counted stay counted).
    void setArmed(bool armed);
    // From the attempt's midterm information. A limit or grace of 0 or less
    // keeps the current one.
    void applyServer(std::int64_t graceSeconds, std::int64_t limit, bool terminated,
                     std::int64_t violations);
    // From the reply to one strike.
    void applyOutcome(const std::string &eventId, std::int64_t graceSeconds, std::int64_t limit,
                      bool terminated, std::int64_t violations);
    // A strike the server refused for good: it is never counted there, so it
    // stops counting here.
    void dropPending(const std::string &eventId);
    // Strikes still waiting in the outbox when the sitting is opened again.
    void restorePending(const std::vector<std::string> &eventIds);
    // The student read the warning: it goes until the next episode ends.
    void clearWarning() { warning_.set(std::nullopt); }
    // The server ended the sitting.
    void terminate();
    void dispose();

    // The larger of the server's count and the acknowledged plus pending ones.
    std::int64_t count() const;
    bool limitReached() const;
    std::int64_t limit() const { return limit_; }
    std::chrono::microseconds grace() const { return grace_; }
    bool isWatching() const { return watching_; }

    const ValueNotifier<std::optional<OffscreenStatus>> &status() const { return status_; }
    const ValueNotifier<std::optional<std::string>> &warning() const { return warning_; }

private:
    void onArmed();
    void poll();
    void strike(std::chrono::microseconds away);
    void endEpisode(bool warn);
    void stopWatching();
    void stopForGood();
    void publish();

    Sources sources_;
    TimerScheduler &timers_;
    std::int64_t limit_ = kDefaultLimit;
    std::chrono::microseconds grace_ = kDefaultGrace;
    std::int64_t serverViolations_ = 0;
    std::int64_t acknowledgedViolations_ = 0;
    std::set<std::string> pendingIds_;
    bool terminated_ = false;
    bool armed_ = false;
    bool watching_ = false;
    TimerHandle armTimer_;
    TimerHandle pollTimer_;
    std::optional<std::chrono::microseconds> firstSeenAway_;
    bool inEpisode_ = false;
    std::optional<std::chrono::microseconds> episodeStart_;
    std::optional<std::chrono::microseconds> lastStrike_;
    bool disposed_ = false;
    ValueNotifier<std::optional<OffscreenStatus>> status_;
    ValueNotifier<std::optional<std::string>> warning_;
};

} // namespace quorlan
