#pragma once

#include "core/api/v1_api.h"
#include "core/async/completion.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quorlan::test {

// The backend's home operation, answered by hand: every call waits until the
// test answers it. The other operations are never called by the home
// controller and fail loudly.
class FakeHomeApi final : public V1Api {
public:
    struct Call {
        std::optional<std::string> etag;
        std::shared_ptr<Completion<HomeFetch>> answer;
    };

    std::vector<Call> calls;

    void answer(std::size_t call, HomeFetch fetch) {
        Outcome<HomeFetch> outcome;
        outcome.setValue(std::move(fetch));
        calls.at(call).answer->settle(std::move(outcome));
    }
    template <class Failure> void fail(std::size_t call, Failure failure) {
        calls.at(call).answer->fail(std::make_exception_ptr(std::move(failure)));
    }

    QCoro::Task<HomeFetch> home(std::optional<std::string> etag) override {
        auto answer = std::make_shared<Completion<HomeFetch>>();
        calls.push_back({std::move(etag), answer});
        co_await *answer;
        co_return answer->outcome().get();
    }

    // clang-format off
    QCoro::Task<AuthTokens> authLogin(AuthLoginRequest) override { unused(); }
    QCoro::Task<AuthTokens> authRefresh(RefreshRequest) override { unused(); }
    QCoro::Task<ExamBundle> pastpaperOpen(std::int64_t, PastpaperOpenRequest) override { unused(); }
    QCoro::Task<AttemptEnvelope> pastpaperStart(std::int64_t, std::string) override { unused(); }
    QCoro::Task<WriteOutcome> pastpaperSync(std::int64_t, SyncRequest, std::string) override { unused(); }
    QCoro::Task<SubmitOutcome> pastpaperSubmit(std::int64_t, SyncRequest, std::string) override { unused(); }
    QCoro::Task<AttemptEnvelope> pastpaperPause(std::int64_t) override { unused(); }
    QCoro::Task<AttemptEnvelope> pastpaperResume(std::int64_t) override { unused(); }
    QCoro::Task<PastpaperResult> pastpaperResult(std::int64_t, ContentHashes) override { unused(); }
    QCoro::Task<QByteArray> pastpaperReportPdf(std::int64_t) override { unused(); }
    QCoro::Task<QByteArray> pastpaperCertificatePdf(std::int64_t) override { unused(); }
    QCoro::Task<MidtermPrepareResponse> midtermPrepare(std::int64_t, MidtermPrepareRequest) override { unused(); }
    QCoro::Task<LockdownChallenge> midtermChallenge(std::int64_t) override { unused(); }
    QCoro::Task<LockdownSession> midtermSession(std::int64_t, LockdownSessionRequest) override { unused(); }
    QCoro::Task<ExamBundle> midtermOpen(std::int64_t, MidtermOpenRequest, std::string) override { unused(); }
    QCoro::Task<WriteOutcome> midtermSync(std::int64_t, SyncRequest, std::string, std::string) override { unused(); }
    QCoro::Task<SubmitOutcome> midtermSubmit(std::int64_t, SyncRequest, std::string, std::string) override { unused(); }
    QCoro::Task<OffscreenOutcome> midtermOffscreen(std::int64_t, OffscreenRequest, std::string, std::string) override { unused(); }
    QCoro::Task<MidtermResult> midtermResult(std::int64_t) override { unused(); }
    QCoro::Task<QByteArray> midtermCertificatePdf(std::string) override { unused(); }
    QCoro::Task<QByteArray> midtermErrorReportPdf(std::int64_t) override { unused(); }
    QCoro::Task<void> annotationWrite(AnnotationWriteRequest) override { unused(); }
    QCoro::Task<QuestionReportResponse> questionReport(QuestionReportRequest, std::string) override { unused(); }
    QCoro::Task<MediaResponse> media(AttemptKind, std::int64_t, std::optional<std::string>) override { unused(); }
    // clang-format on

private:
    [[noreturn]] static void unused() {
        throw std::logic_error("the home controller calls only the home operation");
    }
};

} // namespace quorlan::test
