/*
 * Gives callers static functions that describe a request as a value, so there is no object to
 * create and no state to share. The parameters show what an operation depends on: typed requests
 * become the JSON body, while idempotency keys and lockdown sessions go into fields of their own.
 * Whoever calls these must already hold the key or session, since nothing here creates one.
 */
#pragma once

#include "core/api/api_request.h"
#include "core/api/v1_api.h"

namespace quorlan {

// The wire contract of every V1Api operation: method, path, body, headers
// and time limit. The HTTP client sends what these give.
class V1Requests {
public:
    static ApiRequest authLogin(const AuthLoginRequest &request);
    static ApiRequest authRefresh(const RefreshRequest &request);
    // Without an etag the request is unconditional; 304 is accepted in both cases.
    static ApiRequest home(const std::optional<std::string> &etag);

    // Takes the practice test's id, whereas the other pastpaper operations take an attempt id.
    static ApiRequest pastpaperOpen(std::int64_t practiceTestId,
                                    const PastpaperOpenRequest &request);
    static ApiRequest pastpaperStart(std::int64_t attemptId, const std::string &idempotencyKey);
    static ApiRequest pastpaperSync(std::int64_t attemptId, const SyncRequest &request,
                                    const std::string &idempotencyKey);
    static ApiRequest pastpaperSubmit(std::int64_t attemptId, const SyncRequest &request,
                                      const std::string &idempotencyKey);
    // Pause and resume send an empty JSON object and no idempotency key.
    static ApiRequest pastpaperPause(std::int64_t attemptId);
    static ApiRequest pastpaperResume(std::int64_t attemptId);
    static ApiRequest pastpaperResult(std::int64_t attemptId, const ContentHashes &have);
    static ApiRequest pastpaperReportPdf(std::int64_t attemptId);
    static ApiRequest pastpaperCertificatePdf(std::int64_t attemptId);

    // Takes the midterm's id, not an attempt id, and needs no lockdown session.
    static ApiRequest midtermPrepare(std::int64_t midtermId, const MidtermPrepareRequest &request);
    static ApiRequest midtermChallenge(std::int64_t attemptId);
    static ApiRequest midtermSession(std::int64_t attemptId, const LockdownSessionRequest &request);
    static ApiRequest midtermOpen(std::int64_t attemptId, const MidtermOpenRequest &request,
                                  const std::string &lockdownSession);
    static ApiRequest midtermSync(std::int64_t attemptId, const SyncRequest &request,
                                  const std::string &idempotencyKey,
                                  const std::string &lockdownSession);
    static ApiRequest midtermSubmit(std::int64_t attemptId, const SyncRequest &request,
                                    const std::string &idempotencyKey,
                                    const std::string &lockdownSession);
    static ApiRequest midtermOffscreen(std::int64_t attemptId, const OffscreenRequest &request,
                                       const std::string &idempotencyKey,
                                       const std::string &lockdownSession);
    static ApiRequest midtermResult(std::int64_t attemptId);
    // Addressed by certificate code, unlike the pastpaper certificate, which uses the attempt id.
    static ApiRequest midtermCertificatePdf(const std::string &certificateCode);
    static ApiRequest midtermErrorReportPdf(std::int64_t attemptId);

    static ApiRequest annotationWrite(const AnnotationWriteRequest &request);
    static ApiRequest questionReport(const QuestionReportRequest &request,
                                     const std::string &idempotencyKey);
    // The session is optional here, while the midterm open, sync, submit and offscreen requests
    // require one.
    static ApiRequest media(AttemptKind kind, std::int64_t attemptId,
                            const std::optional<std::string> &lockdownSession);
};

} // namespace quorlan
