#pragma once

#include "unused_v1_api.h"

#include <exception>
#include <utility>

namespace quorlan::test {

// Hands the outbox's calls on to another backend and counts the calls whose
// answer has not come back yet, so that a test knows when a lane waits on the
// backend rather than on the store.
class CountingV1Api final : public UnusedV1Api {
public:
    explicit CountingV1Api(V1Api &inner)
        : inner_(inner) {}

    int inFlight() const { return inFlight_; }

    QCoro::Task<AttemptEnvelope> pastpaperStart(std::int64_t attemptId,
                                                std::string idempotencyKey) override {
        return track<AttemptEnvelope>(inner_.pastpaperStart(attemptId, std::move(idempotencyKey)));
    }
    QCoro::Task<WriteOutcome> pastpaperSync(std::int64_t attemptId, SyncRequest request,
                                            std::string idempotencyKey) override {
        return track<WriteOutcome>(
            inner_.pastpaperSync(attemptId, std::move(request), std::move(idempotencyKey)));
    }
    QCoro::Task<SubmitOutcome> pastpaperSubmit(std::int64_t attemptId, SyncRequest request,
                                               std::string idempotencyKey) override {
        return track<SubmitOutcome>(
            inner_.pastpaperSubmit(attemptId, std::move(request), std::move(idempotencyKey)));
    }
    QCoro::Task<WriteOutcome> midtermSync(std::int64_t attemptId, SyncRequest request,
                                          std::string idempotencyKey,
                                          std::string lockdownSession) override {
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
    QCoro::Task<void> annotationWrite(AnnotationWriteRequest request) override {
        return track<void>(inner_.annotationWrite(std::move(request)));
    }
    QCoro::Task<QuestionReportResponse> questionReport(QuestionReportRequest request,
                                                       std::string idempotencyKey) override {
        return track<QuestionReportResponse>(
            inner_.questionReport(std::move(request), std::move(idempotencyKey)));
    }

private:
    template <class T> QCoro::Task<T> track(QCoro::Task<T> call) {
        ++inFlight_;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(call);
                --inFlight_;
            } else {
                T reply = co_await std::move(call);
                --inFlight_;
                co_return reply;
            }
        } catch (...) {
            --inFlight_;
            throw;
        }
    }

    V1Api &inner_;
    int inFlight_ = 0;
};

} // namespace quorlan::test
