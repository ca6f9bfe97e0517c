/*
 * Implements the whole V1Api interface with bodies that pass their own name to one throwing
 * helper. A test's fake derives from it and overrides a few operations, and calls to the rest end
 * in unused(). The exception is a std::logic_error raised in the calling expression itself, so it
 * surfaces even when the caller drops the returned task.
 */
#pragma once

#include "core/api/v1_api.h"

#include <stdexcept>
#include <string>

namespace quorlan::test {

// The base of the tests' backends: a fake overrides the operations its test
// plans for, and any other call throws at once, naming the operation, so a
// test that reaches one fails loudly instead of reading a made-up reply.
class UnusedV1Api : public V1Api {
public:
    // clang-format off
    QCoro::Task<AuthTokens> authLogin(AuthLoginRequest) override { unused("authLogin"); }
    // These bodies return no task and still compile cleanly because unused() is [[noreturn]].
    // Adding a co_return would make one a coroutine, and its exception would then wait inside the
    // task until somebody awaited it.
    QCoro::Task<AuthTokens> authRefresh(RefreshRequest) override { unused("authRefresh"); }
    QCoro::Task<HomeFetch> home(std::optional<std::string>) override { unused("home"); }
    QCoro::Task<ExamBundle> pastpaperOpen(std::int64_t, PastpaperOpenRequest) override { unused("pastpaperOpen"); }
    QCoro::Task<AttemptEnvelope> pastpaperStart(std::int64_t, std::string) override { unused("pastpaperStart"); }
    QCoro::Task<WriteOutcome> pastpaperSync(std::int64_t, SyncRequest, std::string) override { unused("pastpaperSync"); }
    QCoro::Task<SubmitOutcome> pastpaperSubmit(std::int64_t, SyncRequest, std::string) override { unused("pastpaperSubmit"); }
    QCoro::Task<AttemptEnvelope> pastpaperPause(std::int64_t) override { unused("pastpaperPause"); }
    QCoro::Task<AttemptEnvelope> pastpaperResume(std::int64_t) override { unused("pastpaperResume"); }
    QCoro::Task<PastpaperResult> pastpaperResult(std::int64_t, ContentHashes) override { unused("pastpaperResult"); }
    QCoro::Task<QByteArray> pastpaperReportPdf(std::int64_t) override { unused("pastpaperReportPdf"); }
    QCoro::Task<QByteArray> pastpaperCertificatePdf(std::int64_t) override { unused("pastpaperCertificatePdf"); }
    QCoro::Task<MidtermPrepareResponse> midtermPrepare(std::int64_t, MidtermPrepareRequest) override { unused("midtermPrepare"); }
    QCoro::Task<LockdownChallenge> midtermChallenge(std::int64_t) override { unused("midtermChallenge"); }
    QCoro::Task<LockdownSession> midtermSession(std::int64_t, LockdownSessionRequest) override { unused("midtermSession"); }
    QCoro::Task<ExamBundle> midtermOpen(std::int64_t, MidtermOpenRequest, std::string) override { unused("midtermOpen"); }
    // The two trailing strings are unnamed because nothing reads them; a fake that overrides this
    // must keep the same parameter types in the same order, or `override` fails to compile.
    QCoro::Task<WriteOutcome> midtermSync(std::int64_t, SyncRequest, std::string, std::string) override { unused("midtermSync"); }
    QCoro::Task<SubmitOutcome> midtermSubmit(std::int64_t, SyncRequest, std::string, std::string) override { unused("midtermSubmit"); }
    QCoro::Task<OffscreenOutcome> midtermOffscreen(std::int64_t, OffscreenRequest, std::string, std::string) override { unused("midtermOffscreen"); }
    QCoro::Task<MidtermResult> midtermResult(std::int64_t) override { unused("midtermResult"); }
    QCoro::Task<QByteArray> midtermCertificatePdf(std::string) override { unused("midtermCertificatePdf"); }
    QCoro::Task<QByteArray> midtermErrorReportPdf(std::int64_t) override { unused("midtermErrorReportPdf"); }
    // Task<void> throws in the same way as the operations with a result, so a write nobody planned
    // for is not silently accepted.
    QCoro::Task<void> annotationWrite(AnnotationWriteRequest) override { unused("annotationWrite"); }
    QCoro::Task<QuestionReportResponse> questionReport(QuestionReportRequest, std::string) override { unused("questionReport"); }
    QCoro::Task<MediaResponse> media(AttemptKind, std::int64_t, std::optional<std::string>) override { unused("media"); }
    // clang-format on

private:
    // Not a coroutine: the call itself throws, before any task exists.
    [[noreturn]] static void unused(const char *operation) {
        // The std::string comes first because two character pointers cannot be added. For home()
        // the text reads "the backend operation home is outside this test".
        throw std::logic_error(std::string("the backend operation ") + operation +
                               " is outside this test");
    }
};

} // namespace quorlan::test
