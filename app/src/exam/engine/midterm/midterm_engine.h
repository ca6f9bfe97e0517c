#pragma once

#include "core/async/life_guard.h"
#include "core/clock/timer_handle.h"
#include "core/models/attempt_results.h"
#include "core/models/exam_outcomes.h"
#include "core/native_bridge/native_records.h"
#include "exam/engine/core/exam_engine.h"
#include "exam/engine/lockdown/lockdown_controller.h"
#include "exam/engine/lockdown/offscreen_guard.h"
#include "exam/engine/media/media_downloader.h"
#include "exam/engine/media/memory_media_store.h"
#include "exam/engine/midterm/midterm_block_reason.h"
#include "exam/engine/session/value_notifier.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace quorlan {

// The engine of one proctored midterm sitting. It runs only under a strict
// lockdown; every write carries the desktop session that the engine gets by
// proving the lockdown to the backend; the offscreen guard watches the
// student while a module runs; modules end at the backend's deadline and are
// handed in on their own a little after it; content stays in memory; the
// backend may block or end the sitting.
//
// The screens call prepare() (with the access code once the backend asks
// for it), lock(), open(), and relock() after a block or a lost lock. A
// block reason stays until relock() or a renewed session clears it; while
// it is set the guard is disarmed and the heartbeat sync pauses.
//
// "Final" endings (the backend has the sitting as ended) clean the attempt's
// store rows up and poll for the result; an ending the engine decided on its
// own (the guard's limit) waits for the backend to confirm it.
class MidtermEngine final : public ExamEngine {
    Q_OBJECT

public:
    static constexpr int kSessionTries = 3;
    static constexpr std::chrono::milliseconds kSessionRetryStep{600};
    static constexpr int kOpenTries = 4;
    static constexpr std::chrono::milliseconds kOpenRetryStep{800};
    static constexpr char kNoContentDetail[] = "The live module was missing.";
    static constexpr char kSendRefusedMessage[] =
        "The server couldn't accept part of your work. Ask your teacher — it's saved on this "
        "computer.";

    MidtermEngine(EngineDeps deps, std::int64_t midtermId, std::string studentName,
                  QObject *parent = nullptr);
    ~MidtermEngine() override;

    std::int64_t midtermId() const { return midtermId_; }

    // Asks the backend to prepare the attempt; its failures (a wrong access
    // code, for instance) reach the caller unchanged.
    QCoro::Task<MidtermPrepareResponse> prepare(std::optional<std::string> code = std::nullopt);
    // The strict lock and the desktop session. A refused pre-check throws
    // PrecheckFailed; a refused proof ProofRefused; a backend refusal
    // MidtermBlocked. The lock is released again when the sitting needs the
    // desktop session and could not get one.
    QCoro::Task<> lock();
    // Locks again after a block or a lost lock and lets the work flow again.
    QCoro::Task<> relock();
    // Opens the sitting and starts the live module. Throws
    // MidtermCodeRequired, MidtermBlocked, or the last failure once its tries
    // are spent.
    QCoro::Task<> open();
    // Disarms the guard, releases the lock and stops the battery poll.
    void releaseLockdown();
    // The student acknowledged the guard's warning.
    void dismissOffscreenNotice() { offscreenGuard_.clearWarning(); }
    void dispose() override;

    const ValueNotifier<std::optional<MidtermBlockReason>> &blockReason() const {
        return blockReason_;
    }
    // None when the computer has no battery.
    const ValueNotifier<std::optional<BatteryStatus>> &battery() const { return battery_; }
    const ValueNotifier<std::optional<MidtermResult>> &result() const { return result_; }

    // The last prepare reply; none until one arrived.
    const std::optional<MidtermPrepareResponse> &prepareReply() const { return prepareReply_; }
    const LockdownController &lockdown() const { return lockdown_; }
    const OffscreenGuard &offscreenGuard() const { return offscreenGuard_; }
    const std::set<std::int64_t> &submittedModules() const { return submittedModules_; }
    bool hasDesktopSession() const { return sessionToken_.has_value(); }

protected:
    void scheduleSync() override;
    void reevaluateLockdown() override { updateGuard(); }
    void onTimeUp() override;
    void syncAfterWake() override;
    void replanDeadlineSyncs() override;
    MediaStore &mediaStore() override { return media_; }
    void onOutcome(const OutboxItem &item, const OutboxReply &reply,
                   std::chrono::microseconds sentAt, std::chrono::microseconds receivedAt) override;
    void onSendFailed(const OutboxItem &item, const ApiException &error, OutboxFailure failure,
                      std::chrono::microseconds sentAt,
                      std::chrono::microseconds receivedAt) override;
    void prepareSender(OutboxSender &sender) override;

private:
    // --- Lock, session and opening (midterm_engine.cpp) ----------------------------
    QCoro::Task<> openDesktopSession();
    QCoro::Task<> renewSession();
    void onBlocked(MidtermBlockReason reason);
    void setBlockReason(std::optional<MidtermBlockReason> reason);
    void resumeSender();
    bool desktopRequired() const;
    QCoro::Task<> applyOpen(ExamBundle bundle, std::chrono::microseconds sentAt);
    // Downloads into the memory store, the keys of `firstModule` first, and
    // notifies when done; completes when the download ends.
    QCoro::Task<> downloadMedia(std::vector<MediaRef> refs,
                                std::optional<std::int64_t> firstModule);
    void applyServerInfo(const AttemptLite &attempt);
    void updateGuard();
    void onLockChanged();
    void mirrorGuard();
    void onOffscreenEvent(const OffscreenEvent &event);
    void startBatteryPoll();
    void pollBattery();
    // Wakes the sender and recounts the unsent rows once the writes queued so
    // far are stored.
    void wakeSenderAfterWrites();

    // --- Modules, deadlines and outcomes (midterm_engine_modules.cpp) --------------
    void startModule(const AttemptLite &attempt, std::int64_t moduleId,
                     std::chrono::microseconds sentAt, std::chrono::microseconds receivedAt);
    bool canSync() const;
    void onSyncInterval();
    void onModuleDeadline(std::int64_t moduleId);
    void scheduleHardDeadline(std::int64_t moduleId);
    void submitAtDeadline(std::int64_t moduleId);
    void applyAttempt(const AttemptLite &attempt, std::chrono::microseconds sentAt,
                      std::chrono::microseconds receivedAt);
    QCoro::Task<> openNextModule();
    void terminate(bool toldByServer);
    void finishSitting(ExamDoneReason reason, bool final);
    void finishFromServer(const AttemptLite &attempt);
    QCoro::Task<> cleanUpFinished(std::int64_t attemptId);
    void cancelTimers();
    void startPolling();
    QCoro::Task<> pollResult();
    void schedulePoll(std::chrono::microseconds wait);

    std::int64_t midtermId_;
    LockdownController lockdown_;
    OffscreenGuard offscreenGuard_;
    MemoryMediaStore media_;
    std::unique_ptr<MediaDownloader> downloader_;
    std::optional<MidtermPrepareResponse> prepareReply_{};
    std::optional<std::string> sessionToken_{};
    bool sessionRequired_ = true;
    // Set between a proof and the reply to its session request: a
    // "replaced" refusal meanwhile may be this engine's own new session.
    bool sessionRequestUnanswered_ = false;
    bool renewing_ = false;
    bool openingNextModule_ = false;
    std::set<std::int64_t> submittedModules_{};
    std::optional<std::int64_t> deadlineModule_{};

    std::optional<TimerHandle> syncTimer_{};
    TimerHandle quietSyncTimer_{};
    std::optional<TimerHandle> hardDeadlineTimer_{};
    std::optional<TimerHandle> batteryTimer_{};
    TimerHandle pollTimer_{};
    bool polling_ = false;
    std::chrono::microseconds pollStart_{};
    std::map<std::chrono::milliseconds, TimerHandle> preDeadlineTimers_{};
    std::set<std::string> firedPreDeadlineKeys_{};

    ValueNotifier<std::optional<MidtermBlockReason>> blockReason_{};
    ValueNotifier<std::optional<BatteryStatus>> battery_{};
    ValueNotifier<std::optional<MidtermResult>> result_{};
    QMetaObject::Connection guardListener_{};
    QMetaObject::Connection lockListener_{};
    LifeGuard life_;
};

} // namespace quorlan
