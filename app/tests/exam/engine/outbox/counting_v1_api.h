/*
 * Decorates a V1Api so that a test can see how many replies are outstanding. Each override starts
 * the call on the wrapped backend and passes the resulting task to track, which raises the shared
 * counter and lowers it once the task ends, by reply or by exception. A pause goes through held
 * first, so the added wait lies inside the counted time. Holding is off until holdPauseReplies is
 * called. The wrapped backend, the scheduler and this object must outlive the calls still pending,
 * because their coroutines use them on resuming.
 */
#pragma once

#include "core/api/v1_api.h"
#include "core/async/delay.h"

#include <chrono>
#include <exception>
#include <utility>

namespace quorlan::test {

// Hands every call on to another backend and counts the calls whose answer
// has not come back yet, so that a test knows when a lane waits on the
// backend rather than on the store. A pause reply can be held back: the
// backend has paused, but its answer arrives late.
class CountingV1Api final : public V1Api {
public:
    // Keeps a reference only, so the caller owns the backend and must keep it alive longer than
    // this wrapper.
    explicit CountingV1Api(V1Api &inner)
        : inner_(inner) {}

    // Zero means that no tracked call is waiting for its reply; a pause whose reply is being held
    // still counts. For example, a sync and a pause started together give 2, then 1 when the sync
    // is answered, then 0 once the hold has run out.
    int inFlight() const { return inFlight_; }
    // Every later pause answer arrives `hold` after the backend gave it.
    void holdPauseReplies(TimerScheduler &scheduler, std::chrono::microseconds hold) {
        // Stored as a pointer because it is set after construction. It has to be in place before a
        // pause with a non-zero hold gets its answer, as held dereferences it without a check.
        scheduler_ = &scheduler;
        // Read when a pause is called, so a pause already under way keeps the hold it started
        // with. Setting zero turns holding off again for later pauses.
        pauseHold_ = hold;
    }

    QCoro::Task<AuthTokens> authLogin(AuthLoginRequest request) override {
        return track<AuthTokens>(inner_.authLogin(std::move(request)));
    }
    QCoro::Task<AuthTokens> authRefresh(RefreshRequest request) override {
        return track<AuthTokens>(inner_.authRefresh(std::move(request)));
    }
    QCoro::Task<HomeFetch> home(std::optional<std::string> etag) override {
        return track<HomeFetch>(inner_.home(std::move(etag)));
    }
    QCoro::Task<ExamBundle> pastpaperOpen(std::int64_t practiceTestId,
                                          PastpaperOpenRequest request) override {
        return track<ExamBundle>(inner_.pastpaperOpen(practiceTestId, std::move(request)));
    }
    QCoro::Task<AttemptEnvelope> pastpaperStart(std::int64_t attemptId,
                                                std::string idempotencyKey) override {
        return track<AttemptEnvelope>(inner_.pastpaperStart(attemptId, std::move(idempotencyKey)));
    }
    QCoro::Task<WriteOutcome> pastpaperSync(std::int64_t attemptId, SyncRequest request,
                                            std::string idempotencyKey) override {
        // The key is handed on unchanged, so a repeat sent under the same key reaches the wrapped
        // backend under that same key. The wrapper itself neither retries nor merges calls.
        return track<WriteOutcome>(
            inner_.pastpaperSync(attemptId, std::move(request), std::move(idempotencyKey)));
    }
    QCoro::Task<SubmitOutcome> pastpaperSubmit(std::int64_t attemptId, SyncRequest request,
                                               std::string idempotencyKey) override {
        return track<SubmitOutcome>(
            inner_.pastpaperSubmit(attemptId, std::move(request), std::move(idempotencyKey)));
    }
    QCoro::Task<AttemptEnvelope> pastpaperPause(std::int64_t attemptId) override {
        // The order of the wrapping matters: held sits inside track, so the call stays counted
        // during the hold. With track innermost the counter would drop as soon as the backend
        // answered, and a test would take the late reply for one already delivered.
        return track<AttemptEnvelope>(held(inner_.pastpaperPause(attemptId), pauseHold_));
    }
    QCoro::Task<AttemptEnvelope> pastpaperResume(std::int64_t attemptId) override {
        return track<AttemptEnvelope>(inner_.pastpaperResume(attemptId));
    }
    QCoro::Task<PastpaperResult> pastpaperResult(std::int64_t attemptId,
                                                 ContentHashes have) override {
        return track<PastpaperResult>(inner_.pastpaperResult(attemptId, std::move(have)));
    }
    QCoro::Task<QByteArray> pastpaperReportPdf(std::int64_t attemptId) override {
        return track<QByteArray>(inner_.pastpaperReportPdf(attemptId));
    }
    QCoro::Task<QByteArray> pastpaperCertificatePdf(std::int64_t attemptId) override {
        return track<QByteArray>(inner_.pastpaperCertificatePdf(attemptId));
    }
    QCoro::Task<MidtermPrepareResponse> midtermPrepare(std::int64_t midtermId,
                                                       MidtermPrepareRequest request) override {
        return track<MidtermPrepareResponse>(inner_.midtermPrepare(midtermId, std::move(request)));
    }
    QCoro::Task<LockdownChallenge> midtermChallenge(std::int64_t attemptId) override {
        return track<LockdownChallenge>(inner_.midtermChallenge(attemptId));
    }
    QCoro::Task<LockdownSession> midtermSession(std::int64_t attemptId,
                                                LockdownSessionRequest request) override {
        return track<LockdownSession>(inner_.midtermSession(attemptId, std::move(request)));
    }
    QCoro::Task<ExamBundle> midtermOpen(std::int64_t attemptId, MidtermOpenRequest request,
                                        std::string lockdownSession) override {
        return track<ExamBundle>(
            inner_.midtermOpen(attemptId, std::move(request), std::move(lockdownSession)));
    }
    QCoro::Task<WriteOutcome> midtermSync(std::int64_t attemptId, SyncRequest request,
                                          std::string idempotencyKey,
                                          std::string lockdownSession) override {
        // The lockdown session is passed through as given; whether it is still valid is left to
        // the wrapped backend.
        return track<WriteOutcome>(inner_.midtermSync(
            attemptId, std::move(request), std::move(idempotencyKey), std::move(lockdownSession)));
    }
    QCoro::Task<SubmitOutcome> midtermSubmit(std::int64_t attemptId, SyncRequest request,
                                             std::string idempotencyKey,
                                             std::string lockdownSession) override {
        return track<SubmitOutcome>(inner_.midtermSubmit(
            attemptId, std::move(request), std::move(idempotencyKey), std::move(lockdownSession)));
    }
    QCoro::Task<OffscreenOutcome> midtermOffscreen(std::int64_t attemptId, OffscreenRequest request,
                                                   std::string idempotencyKey,
                                                   std::string lockdownSession) override {
        return track<OffscreenOutcome>(inner_.midtermOffscreen(
            attemptId, std::move(request), std::move(idempotencyKey), std::move(lockdownSession)));
    }
    QCoro::Task<MidtermResult> midtermResult(std::int64_t attemptId) override {
        return track<MidtermResult>(inner_.midtermResult(attemptId));
    }
    QCoro::Task<QByteArray> midtermCertificatePdf(std::string certificateCode) override {
        return track<QByteArray>(inner_.midtermCertificatePdf(std::move(certificateCode)));
    }
    QCoro::Task<QByteArray> midtermErrorReportPdf(std::int64_t attemptId) override {
        return track<QByteArray>(inner_.midtermErrorReportPdf(attemptId));
    }
    QCoro::Task<void> annotationWrite(AnnotationWriteRequest request) override {
        // The one call without a reply value, and the reason track has a branch for void.
        return track<void>(inner_.annotationWrite(std::move(request)));
    }
    QCoro::Task<QuestionReportResponse> questionReport(QuestionReportRequest request,
                                                       std::string idempotencyKey) override {
        return track<QuestionReportResponse>(
            inner_.questionReport(std::move(request), std::move(idempotencyKey)));
    }
    QCoro::Task<MediaResponse> media(AttemptKind kind, std::int64_t attemptId,
                                     std::optional<std::string> lockdownSession) override {
        return track<MediaResponse>(inner_.media(kind, attemptId, std::move(lockdownSession)));
    }

private:
    // Waits for the real answer first and delays only its delivery. If the backend answers after
    // 120 ms and the hold is 500 ms, the caller gets the reply after 620 ms. The hold is a
    // by-value parameter, so it lives in the coroutine frame and later changes to the member do
    // not touch it.
    template <class T> QCoro::Task<T> held(QCoro::Task<T> call, std::chrono::microseconds hold) {
        // A failed call throws here, so errors reach the caller at once and are not held back.
        T reply = co_await std::move(call);
        // With no hold the scheduler is not touched, which matters because it is null until
        // holdPauseReplies has been called.
        if (hold > std::chrono::microseconds::zero())
            co_await delay(*scheduler_, hold);
        co_return reply;
    }

    // Takes the task by value, so the coroutine frame owns it across the suspension. The counter
    // is a plain int without locking, so calls and their continuations have to run on one thread.
    template <class T> QCoro::Task<T> track(QCoro::Task<T> call) {
        // QCoro tasks start running at once, without being awaited, so the call is already counted
        // when the override returns. A call that finishes without suspending goes up and down
        // again before the caller can look.
        ++inFlight_;
        try {
            // A variable of type void cannot be declared, so the void case needs its own branch,
            // chosen at compile time.
            if constexpr (std::is_void_v<T>) {
                co_await std::move(call);
                --inFlight_;
            } else {
                T reply = co_await std::move(call);
                // Lowered before co_return, so a caller resumed by this reply no longer finds its
                // own call in the count.
                --inFlight_;
                co_return reply;
            }
        } catch (...) {
            // A failed call has its answer too. Without this the counter would stay above zero for
            // good, and a test waiting for it to reach zero would never get there.
            --inFlight_;
            // Passes the original exception on with its type intact, so the code under test
            // handles it as if it had called the backend directly.
            throw;
        }
    }

    V1Api &inner_;
    int inFlight_ = 0;
    TimerScheduler *scheduler_ = nullptr;
    // Zero by default, so pause replies are passed straight on.
    std::chrono::microseconds pauseHold_{};
};

} // namespace quorlan::test
