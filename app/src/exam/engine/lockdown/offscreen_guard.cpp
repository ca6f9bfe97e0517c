/*
 * Turns a polled away test into strikes and a published status. setArmed() starts a delayed
 * onArmed(), which runs poll() at once and then on a timer; poll() opens, extends or ends an
 * episode and calls strike() for each one due. A strike stays in pendingIds_ until applyOutcome()
 * or dropPending() takes it out, and count() weighs those ids against the server's figures.
 * Reaching the limit or termination cancels both timers, and publish() rebuilds the status from
 * the current state.
 */
#include "exam/engine/lockdown/offscreen_guard.h"

#include "core/clock/timer_scheduler.h"

#include <algorithm>

namespace quorlan {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

OffscreenGuard::OffscreenGuard(Sources sources, TimerScheduler &timers)
    : sources_(std::move(sources))
    , timers_(timers) {}

OffscreenGuard::~OffscreenGuard() {
    dispose();
}

// A figure passed to applyServer() may already include strikes whose replies are still due, so
// pending ones are added only to the acknowledged count. With a server count of 2, 1 acknowledged
// and 1 pending, the result is 2, not 3.
std::int64_t OffscreenGuard::count() const {
    const auto counted = acknowledgedViolations_ + static_cast<std::int64_t>(pendingIds_.size());
    return std::max(serverViolations_, counted);
}

bool OffscreenGuard::limitReached() const {
    return terminated_ || count() >= limit_;
}

void OffscreenGuard::setArmed(bool armed) {
    // Repeating the current state does nothing, so a second arming does not restart the arm delay.
    if (disposed_ || armed == armed_)
        return;
    armed_ = armed;
    if (armed) {
        armTimer_ = timers_.schedule(kArmDelay, [this] { onArmed(); });
        return;
    }
    // Also cancels an arm timer that has not fired yet.
    stopWatching();
    firstSeenAway_.reset();
    lastStrike_.reset();
    // An episode in progress stays marked: re-arming while still away
    // restarts its grace window instead of striking again.
    publish();
}

void OffscreenGuard::onArmed() {
    if (!armed_ || disposed_ || limitReached())
        return;
    watching_ = true;
    // Still away: the grace window starts now, while episodeStart_ keeps the first moment, so the
    // next strike reports the whole absence. Back already: the episode closes without a warning.
    if (inEpisode_) {
        if (sources_.awayNow())
            lastStrike_ = sources_.elapsed();
        else
            endEpisode(false);
    }
    pollTimer_ = timers_.scheduleRepeating(kPollInterval, [this] { poll(); });
    poll();
}

void OffscreenGuard::poll() {
    if (!watching_ || disposed_)
        return;
    // A server reply between two polls can have raised the count to the limit.
    if (limitReached()) {
        stopWatching();
        publish();
        return;
    }
    const microseconds now = sources_.elapsed();
    const bool away = sources_.awayNow();
    if (!inEpisode_) {
        // One poll that finds the student present discards the sighting, so short glimpses do not
        // add up.
        if (!away) {
            firstSeenAway_.reset();
            return;
        }
        if (!firstSeenAway_) {
            firstSeenAway_ = now;
            return;
        }
        if (now - *firstSeenAway_ < kAwayThreshold)
            return;
        const microseconds firstSeen = *firstSeenAway_;
        // Episode state is set before strike(), which clears part of it when this strike reaches
        // the limit. Seen away at 0 and again at 250 ms, the strike reports 250 ms; with a grace
        // of 3 s the next is due at 3250 ms and reports 3250 ms.
        inEpisode_ = true;
        episodeStart_ = firstSeen;
        lastStrike_ = now;
        firstSeenAway_.reset();
        strike(now - firstSeen);
        publish();
        return;
    }
    if (!away) {
        endEpisode(true);
        return;
    }
    if (!lastStrike_)
        lastStrike_ = now;
    if (now - *lastStrike_ >= grace_) {
        // Asks once more right before counting, so a return since the top of this poll ends the
        // episode instead of costing a strike.
        if (!sources_.awayNow()) {
            endEpisode(true);
            return;
        }
        lastStrike_ = now;
        strike(now - episodeStart_.value_or(now));
    }
    publish();
}

void OffscreenGuard::strike(microseconds away) {
    OffscreenEvent event{sources_.newId(), sources_.wallNow(),
                         duration_cast<milliseconds>(away).count()};
    // The id goes in before the handler runs, so a handler that answers at once finds it to
    // remove, and limitReached() below already sees this strike.
    pendingIds_.insert(event.eventId);
    sources_.onEvent(event);
    if (limitReached())
        stopForGood();
}

void OffscreenGuard::endEpisode(bool warn) {
    inEpisode_ = false;
    episodeStart_.reset();
    lastStrike_.reset();
    firstSeenAway_.reset();
    // No warning at the limit, where no chance is left. With a limit of 3 and one strike it says
    // "2 chances", after the second "1 chance".
    if (warn && !limitReached()) {
        const auto left = std::clamp<std::int64_t>(limit_ - count(), 0, limit_);
        warning_.set("You left the exam window. That counted as a warning — " +
                     std::to_string(left) + " " + (left == 1 ? "chance" : "chances") + " left.");
    }
    publish();
}

void OffscreenGuard::stopWatching() {
    armTimer_.cancel();
    pollTimer_.cancel();
    watching_ = false;
}

// Terminated or at the limit: nothing more to count in this episode.
void OffscreenGuard::stopForGood() {
    stopWatching();
    inEpisode_ = false;
    lastStrike_.reset();
}

void OffscreenGuard::publish() {
    if (disposed_)
        return;
    std::optional<std::chrono::seconds> countdown;
    // A countdown needs a running watch and a last strike to count from. With a grace of 3 s and
    // 750 ms since the strike, 2250 ms are left and round up to 3 s; an overdue strike shows 0.
    if (watching_ && inEpisode_ && lastStrike_ && !limitReached()) {
        const auto now = sources_.elapsed();
        const auto leftMs = duration_cast<milliseconds>(grace_ + *lastStrike_ - now);
        countdown = leftMs.count() > 0 ? std::chrono::ceil<std::chrono::seconds>(leftMs)
                                       : std::chrono::seconds{0};
    }
    const std::int64_t strikes = count();
    const bool reached = limitReached();
    if (strikes == 0 && !countdown && !reached) {
        status_.set(std::nullopt);
        return;
    }
    status_.set(OffscreenStatus{strikes, limit_, countdown, reached});
}

void OffscreenGuard::applyServer(std::int64_t graceSeconds, std::int64_t limit, bool terminated,
                                 std::int64_t violations) {
    if (limit > 0)
        limit_ = limit;
    if (graceSeconds > 0)
        grace_ = std::chrono::seconds{graceSeconds};
    // An older, smaller figure arriving late cannot lower the count.
    serverViolations_ = std::max(serverViolations_, violations);
    if (terminated) {
        // A sitting the server ended never watches again, even when armed.
        terminated_ = true;
        stopForGood();
    }
    publish();
}

void OffscreenGuard::applyOutcome(const std::string &eventId, std::int64_t graceSeconds,
                                  std::int64_t limit, bool terminated, std::int64_t violations) {
    // The id leaves the pending set as the reply's total comes in, so the strike is not counted
    // twice.
    pendingIds_.erase(eventId);
    acknowledgedViolations_ = std::max(acknowledgedViolations_, violations);
    applyServer(graceSeconds, limit, terminated, violations);
}

void OffscreenGuard::dropPending(const std::string &eventId) {
    if (pendingIds_.erase(eventId) > 0)
        publish();
}

void OffscreenGuard::restorePending(const std::vector<std::string> &eventIds) {
    // The set ignores ids it already holds, so restoring the same strike twice counts it once.
    pendingIds_.insert(eventIds.begin(), eventIds.end());
    publish();
}

void OffscreenGuard::terminate() {
    terminated_ = true;
    stopForGood();
    publish();
}

void OffscreenGuard::dispose() {
    if (disposed_)
        return;
    // The timers' callbacks capture this guard, so they are cancelled before anything is torn
    // down.
    stopWatching();
    disposed_ = true;
    status_.dispose();
    warning_.dispose();
}

} // namespace quorlan
