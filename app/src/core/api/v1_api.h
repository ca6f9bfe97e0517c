/*
 * Declares the calls the app makes on the backend for sign-in, the home page, past papers,
 * midterms and the services around an attempt. Opening a past paper and preparing a midterm start
 * from the id of the test itself; later calls go by attempt id, except the midterm certificate,
 * which has its own code. An idempotency key marks a write whose repeat must be recognisable. Four
 * midterm calls, from open to offscreen, also need a lockdown session, so one has to be obtained
 * before the exam is opened.
 */
#pragma once

#include "core/api/home_fetch.h"
#include "core/api/v1_paths.h"
#include "core/models/annotation.h"
#include "core/models/attempt_lite.h"
#include "core/models/attempt_results.h"
#include "core/models/auth_messages.h"
#include "core/models/exam_bundle.h"
#include "core/models/exam_outcomes.h"
#include "core/models/exam_writes.h"
#include "core/models/lockdown_messages.h"
#include "core/models/question_report.h"

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

namespace quorlan {

// The backend, version 1 of its desktop interface: 25 operations, each a
// coroutine that gives the reply's record or throws one of the ApiException
// kinds. Implemented by the HTTP client and by the built-in fixtures, which
// callers cannot tell apart. Arguments are taken by value: a call may outlive
// the caller's variables.
class V1Api {
public:
    // Lets an implementation be destroyed through a V1Api pointer.
    virtual ~V1Api() = default;

    virtual QCoro::Task<AuthTokens> authLogin(AuthLoginRequest request) = 0;
    virtual QCoro::Task<AuthTokens> authRefresh(RefreshRequest request) = 0;
    // With a tag the backend may answer that nothing changed, and the HomeFetch then holds no
    // page, so the caller must still have the one that belongs to the tag.
    virtual QCoro::Task<HomeFetch> home(std::optional<std::string> etag) = 0;

    virtual QCoro::Task<ExamBundle> pastpaperOpen(std::int64_t practiceTestId,
                                                  PastpaperOpenRequest request) = 0;
    // The caller chooses the key and must pass the same one when it repeats the same start; a new
    // key makes it a new request.
    virtual QCoro::Task<AttemptEnvelope> pastpaperStart(std::int64_t attemptId,
                                                        std::string idempotencyKey) = 0;
    virtual QCoro::Task<WriteOutcome> pastpaperSync(std::int64_t attemptId, SyncRequest request,
                                                    std::string idempotencyKey) = 0;
    // Takes the same record as a sync, so a submit can carry content of its own along with the end
    // of the work.
    virtual QCoro::Task<SubmitOutcome> pastpaperSubmit(std::int64_t attemptId, SyncRequest request,
                                                       std::string idempotencyKey) = 0;
    virtual QCoro::Task<AttemptEnvelope> pastpaperPause(std::int64_t attemptId) = 0;
    virtual QCoro::Task<AttemptEnvelope> pastpaperResume(std::int64_t attemptId) = 0;
    // A default argument belongs to the static type: `have` may be left out when calling through
    // V1Api, but the override in HttpV1Api declares no default.
    virtual QCoro::Task<PastpaperResult> pastpaperResult(std::int64_t attemptId,
                                                         ContentHashes have = {}) = 0;
    virtual QCoro::Task<QByteArray> pastpaperReportPdf(std::int64_t attemptId) = 0;
    virtual QCoro::Task<QByteArray> pastpaperCertificatePdf(std::int64_t attemptId) = 0;

    virtual QCoro::Task<MidtermPrepareResponse> midtermPrepare(std::int64_t midtermId,
                                                               MidtermPrepareRequest request) = 0;
    virtual QCoro::Task<LockdownChallenge> midtermChallenge(std::int64_t attemptId) = 0;
    virtual QCoro::Task<LockdownSession> midtermSession(std::int64_t attemptId,
                                                        LockdownSessionRequest request) = 0;
    // `lockdownSession` is required here and in the sync, submit and offscreen calls below,
    // whereas media takes it as an optional.
    virtual QCoro::Task<ExamBundle> midtermOpen(std::int64_t attemptId, MidtermOpenRequest request,
                                                std::string lockdownSession) = 0;
    virtual QCoro::Task<WriteOutcome> midtermSync(std::int64_t attemptId, SyncRequest request,
                                                  std::string idempotencyKey,
                                                  std::string lockdownSession) = 0;
    virtual QCoro::Task<SubmitOutcome> midtermSubmit(std::int64_t attemptId, SyncRequest request,
                                                     std::string idempotencyKey,
                                                     std::string lockdownSession) = 0;
    virtual QCoro::Task<OffscreenOutcome> midtermOffscreen(std::int64_t attemptId,
                                                           OffscreenRequest request,
                                                           std::string idempotencyKey,
                                                           std::string lockdownSession) = 0;
    virtual QCoro::Task<MidtermResult> midtermResult(std::int64_t attemptId) = 0;
    virtual QCoro::Task<QByteArray> midtermCertificatePdf(std::string certificateCode) = 0;
    virtual QCoro::Task<QByteArray> midtermErrorReportPdf(std::int64_t attemptId) = 0;

    virtual QCoro::Task<void> annotationWrite(AnnotationWriteRequest request) = 0;
    virtual QCoro::Task<QuestionReportResponse> questionReport(QuestionReportRequest request,
                                                               std::string idempotencyKey) = 0;
    // Serves more than one kind of attempt, so the id has to come with its `kind`.
    virtual QCoro::Task<MediaResponse> media(AttemptKind kind, std::int64_t attemptId,
                                             std::optional<std::string> lockdownSession = {}) = 0;
};

} // namespace quorlan
