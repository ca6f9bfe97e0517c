#pragma once

#include "core/api/v1_paths.h"
#include "core/async/failure.h"
#include "core/async/life_guard.h"
#include "core/clock/timer_handle.h"
#include "core/models/attempt_results.h"
#include "exam/engine/core/exam_engine.h"
#include "exam/engine/lockdown/lockdown_controller.h"
#include "exam/engine/media/media_downloader.h"
#include "exam/engine/media/sealed_file_media_store.h"
#include "exam/engine/store/attempt_record.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <string>
#include <vector>

namespace quorlan {

template <typename T> class Completion;

// How far the blocking download of the first module's images has come.
struct MediaLoadProgress {
    std::size_t done = 0;
    std::size_t total = 0;

    bool operator==(const MediaLoadProgress &) const = default;
};

// The engine of one self-paced practice test. Opens the paper from the
// server or resumes it from this computer, shows the welcome step, runs the
// modules one by one (the next module's content may arrive later), pauses
// and resumes the server's clock, saves and exits, and once the attempt is
// handed in polls for its result. It never waits on the network to keep
// going: answers are journalled first and every server write goes through
// the outbox. An optional, non-strict lockdown follows the sitting.
//
// Replies may arrive in any order. A reply about the clock (pause, resume)
// counts only while its generation is current: pausing, resuming the server
// and handing in a module each start a new one.
class PastpaperEngine : public ExamEngine {
    Q_OBJECT

public:
    // Every this many heartbeats a module the server is behind on is synced
    // even when no change asked for it.
    static constexpr std::int64_t kBackstopTicks = 4;

    // Local phases kept in the attempt row.
    static constexpr char kWelcome[] = "welcome";
    static constexpr char kRunning[] = "running";
    static constexpr char kReview[] = "review";
    static constexpr char kTransition[] = "transition";
    static constexpr char kSubmitting[] = "submitting";

    PastpaperEngine(EngineDeps deps, std::int64_t practiceTestId, std::string studentName,
                    QObject *parent = nullptr);
    ~PastpaperEngine() override;

    std::int64_t practiceTestId() const { return practiceTestId_; }

    // Resumes from this computer when it can, then asks the server; runs once.
    QCoro::Task<> open();
    // The load problem's "Try again": clears the problem and opens anew.
    QCoro::Task<> retryOpen();
    // The stuck sends' "Try again": clears the problem, puts the parked rows
    // back in line and wakes the sender.
    QCoro::Task<> retrySending();

    // Online, not paused, on a running or reviewed module whose time is not up.
    bool canPause() const;
    // welcome -> running: the first module's clock starts here.
    QCoro::Task<> start() override;
    // Hands in the current module (running or in review).
    QCoro::Task<> submit() override;
    // Hands in the module when it is the current one and not handed in yet.
    void submitModule(std::int64_t moduleId);
    // Freezes the clock and asks the server to pause: true when the server
    // now holds the clock paused.
    QCoro::Task<bool> pause() override;
    QCoro::Task<> resume() override;
    QCoro::Task<SaveAndExitResult> saveAndExit() override;
    // The last writes are settled as far as they can be, and the lockdown
    // is let go, also when that fails.
    QCoro::Task<> leave();
    void dispose() override;

    // --- The lockdown gate ---------------------------------------------------------
    bool wantsLockdown() const;
    // Throws PrecheckFailed (or another failure) for the sitting screen.
    void ensureLockdown();
    // Lets the lock go once the sitting no longer wants it.
    void updateLockdown();
    void releaseLockdown();
    const LockdownController &lockdown() const { return lockdown_; }

    // The completed result, once polling sees it.
    const ValueNotifier<std::optional<PastpaperResult>> &result() const { return result_; }
    // Set while the first module's images load, before the sitting shows.
    const ValueNotifier<std::optional<MediaLoadProgress>> &mediaProgress() const {
        return mediaProgress_;
    }
    const std::set<std::int64_t> &submittedModules() const { return submitted_; }

protected:
    void scheduleSync() override;
    void onReviewOpened() override;
    void reevaluateLockdown() override { updateLockdown(); }
    void onTimeUp() override;
    void syncAfterWake() override;
    MediaStore &mediaStore() override { return media_; }
    void onOutcome(const OutboxItem &item, const OutboxReply &reply, std::chrono::microseconds sent,
                   std::chrono::microseconds received) override;
    void onSendFailed(const OutboxItem &item, const ApiException &error, OutboxFailure failure,
                      std::chrono::microseconds sent, std::chrono::microseconds received) override;
    // Forces the next anchor and asks again for a resume the server owes.
    void onCameOnline() override;

private:
    // --- Opening (pastpaper_engine_open.cpp) --------------------------------------------
    QCoro::Task<bool> resumeLocal(AttemptRecord row);
    QCoro::Task<> applyBundle(ExamBundle bundle, bool resumed, std::chrono::microseconds sent,
                              std::chrono::microseconds received);
    // Journal seq, handed-in modules and (with answers) each module's answers
    // and flags, from the store.
    QCoro::Task<> loadStoredWork(bool withAnswers);
    void resetLoaded();
    QCoro::Task<> reopen();
    void moduleArrived(ModuleContent content, std::vector<MediaRef> media);
    // Downloads in the background, the keys in `first` ahead.
    void downloadMedia(std::vector<MediaRef> refs, std::set<std::string> first);
    void applyAttempt(AttemptLite attempt, std::chrono::microseconds sent,
                      std::chrono::microseconds received);
    // The module ids from `from` on, the first one not handed in.
    std::optional<std::int64_t> firstOpenFrom(std::optional<std::int64_t> from) const;
    std::optional<std::int64_t> moduleAfter(std::int64_t moduleId) const;
    bool hasQuestions(std::int64_t moduleId) const;
    // A started module's clock runs (or stands paused) for it.
    bool clockRunsFor(std::int64_t moduleId) const;
    bool waitingForContent() const;
    bool serverOn(const AttemptLite &attempt, std::int64_t moduleId) const;
    // Stands on a module that has not begun (welcome, between modules, after
    // the last): its clock is frozen at `shown` and no ticker runs.
    void standOn(std::int64_t moduleId, ExamPhase phase, std::chrono::microseconds shown);
    // Begins a module from its welcome, from a server figure or after the
    // one before it was handed in.
    void runModule(std::int64_t moduleId, std::chrono::microseconds remaining, bool paused,
                   ExamPhase phase = ExamPhase::running);
    void writeLocalPhase(std::string phase, std::optional<std::int64_t> activeModuleId);
    ContentHashes loadedHashes() const;
    void raise(EngineProblemKind kind, const char *message, bool retryable,
               std::optional<std::string> detail = std::nullopt);

    // --- Running (pastpaper_engine_run.cpp) -------------------------------------------------
    void startHeartbeat();
    void onHeartbeat();
    void cancelSyncTimers();
    // After the writes queued so far: wake the sender and count what is owed.
    void kickAfterWrites();
    void syncNow();
    void finishAttempt(const AttemptLite &attempt);
    static QCoro::Task<> closeAttemptInStore(ExamStore &store, std::int64_t attemptId,
                                             bool dropUnsent, std::int64_t wallMs);
    std::int64_t wallMs() const;

    // --- Clock with the server (pastpaper_engine_pause.cpp) ---------------------------
    QCoro::Task<> serverResume();
    void applyTiming(const AttemptLite &attempt, std::chrono::microseconds sent,
                     std::chrono::microseconds received);
    // The server holds the clock paused on the module the engine runs.
    bool serverPausedHere(const AttemptLite &attempt) const;
    // A pause reply that came after its limit: the local clock already runs
    // again, so a server that did pause is resumed.
    QCoro::Task<> settleLatePause(std::shared_ptr<Completion<AttemptEnvelope>> reply);
    // A last sync when needed, then the writes and the sender, each waited
    // for at most 2 s.
    QCoro::Task<> flush();

    // --- Results (pastpaper_engine_results.cpp) -------------------------------------------
    void startPolling();
    void schedulePoll(std::chrono::milliseconds wait);
    QCoro::Task<> pollResult();

    // A detached step's failure goes to the log.
    static FailureHandler logFailure(const char *step);

    std::int64_t practiceTestId_;
    LockdownController lockdown_;
    SealedFileMediaStore media_;
    MediaDownloader downloader_;
    std::set<std::int64_t> submitted_{};
    TimerHandle syncQuiet_{};
    TimerHandle syncLongest_{};
    bool syncLongestArmed_ = false;
    TimerHandle heartbeat_{};
    bool heartbeatRunning_ = false;
    std::int64_t heartbeatTicks_ = 0;
    TimerHandle pollTimer_{};
    bool polling_ = false;
    std::optional<std::chrono::microseconds> pollStart_{};
    std::uint64_t generation_ = 0;
    bool resumePending_ = false;
    bool opened_ = false;
    bool savedOfflineShown_ = false;
    bool leaving_ = false;
    bool reopening_ = false;
    ValueNotifier<std::optional<PastpaperResult>> result_{};
    ValueNotifier<std::optional<MediaLoadProgress>> mediaProgress_{};
    LifeGuard guard_;
};

} // namespace quorlan
