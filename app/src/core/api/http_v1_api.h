#pragma once

#include "core/api/api_request.h"
#include "core/api/session_recovery.h"
#include "core/api/v1_api.h"
#include "core/async/life_guard.h"
#include "core/clock/clock.h"
#include "core/http/api_exception.h"
#include "core/http/transport_response.h"

#include <functional>
#include <optional>
#include <string>

namespace quorlan {

class HttpTransport;

// The backend over HTTP. Every operation goes through one request routine:
// it builds the headers, sends through the transport, hands the reply's date
// to the server clock, recovers once from an expired access token, and turns
// a refused reply into ApiError or UpdateRequired. Record replies are read
// through the strict JSON reader; one that does not read is a NetworkError.
// UI thread only; requests may run concurrently.
class HttpV1Api final : public V1Api {
public:
    using UpdateRequiredCallback = std::function<void(const UpdateRequired &)>;
    using ServerDateCallback = std::function<void(Instant)>;

    // `transport` (whose configuration gives the origin) and `clock` (the
    // wall clock, for Retry-After dates) must outlive this object.
    HttpV1Api(HttpTransport &transport, const Clock &clock);

    // Set once by the start-up wiring, right after construction. Until the
    // session recovery is set, requests carry no token.
    void setSessionRecovery(SessionRecovery *recovery) { recovery_ = recovery; }
    void setOnUpdateRequired(UpdateRequiredCallback callback);
    void setOnServerDate(ServerDateCallback callback);

    // The reply of an accepted status (200 to 299 or one of the request's
    // own), or throws the failure the reply stands for.
    QCoro::Task<TransportResponse> request(ApiRequest request);
    // The reply's body bytes, unchecked.
    QCoro::Task<QByteArray> fetchPdf(ApiRequest request);
    // The body read as one JSON object through R's reader; any format error
    // is NetworkError "The server sent an answer the app could not read.".
    template <class R> static R decodeJson(const TransportResponse &response);
    // The error body of a refused reply; never fails.
    static ApiErrorBody errorBody(const TransportResponse &response);

    QCoro::Task<AuthTokens> authLogin(AuthLoginRequest request) override;
    QCoro::Task<AuthTokens> authRefresh(RefreshRequest request) override;
    QCoro::Task<HomeFetch> home(std::optional<std::string> etag) override;

    QCoro::Task<ExamBundle> pastpaperOpen(std::int64_t practiceTestId,
                                          PastpaperOpenRequest request) override;
    QCoro::Task<AttemptEnvelope> pastpaperStart(std::int64_t attemptId,
                                                std::string idempotencyKey) override;
    QCoro::Task<WriteOutcome> pastpaperSync(std::int64_t attemptId, SyncRequest request,
                                            std::string idempotencyKey) override;
    QCoro::Task<SubmitOutcome> pastpaperSubmit(std::int64_t attemptId, SyncRequest request,
                                               std::string idempotencyKey) override;
    QCoro::Task<AttemptEnvelope> pastpaperPause(std::int64_t attemptId) override;
    QCoro::Task<AttemptEnvelope> pastpaperResume(std::int64_t attemptId) override;
    QCoro::Task<PastpaperResult> pastpaperResult(std::int64_t attemptId,
                                                 ContentHashes have) override;
    QCoro::Task<QByteArray> pastpaperReportPdf(std::int64_t attemptId) override;
    QCoro::Task<QByteArray> pastpaperCertificatePdf(std::int64_t attemptId) override;

    QCoro::Task<MidtermPrepareResponse> midtermPrepare(std::int64_t midtermId,
                                                       MidtermPrepareRequest request) override;
    QCoro::Task<LockdownChallenge> midtermChallenge(std::int64_t attemptId) override;
    QCoro::Task<LockdownSession> midtermSession(std::int64_t attemptId,
                                                LockdownSessionRequest request) override;
    QCoro::Task<ExamBundle> midtermOpen(std::int64_t attemptId, MidtermOpenRequest request,
                                        std::string lockdownSession) override;
    QCoro::Task<WriteOutcome> midtermSync(std::int64_t attemptId, SyncRequest request,
                                          std::string idempotencyKey,
                                          std::string lockdownSession) override;
    QCoro::Task<SubmitOutcome> midtermSubmit(std::int64_t attemptId, SyncRequest request,
                                             std::string idempotencyKey,
                                             std::string lockdownSession) override;
    QCoro::Task<OffscreenOutcome> midtermOffscreen(std::int64_t attemptId, OffscreenRequest request,
                                                   std::string idempotencyKey,
                                                   std::string lockdownSession) override;
    QCoro::Task<MidtermResult> midtermResult(std::int64_t attemptId) override;
    QCoro::Task<QByteArray> midtermCertificatePdf(std::string certificateCode) override;
    QCoro::Task<QByteArray> midtermErrorReportPdf(std::int64_t attemptId) override;

    QCoro::Task<void> annotationWrite(AnnotationWriteRequest request) override;
    QCoro::Task<QuestionReportResponse> questionReport(QuestionReportRequest request,
                                                       std::string idempotencyKey) override;
    QCoro::Task<MediaResponse> media(AttemptKind kind, std::int64_t attemptId,
                                     std::optional<std::string> lockdownSession = {}) override;

private:
    template <class R> QCoro::Task<R> requestJson(ApiRequest request);
    QCoro::Task<TransportResponse> exchange(const ApiRequest &request,
                                            std::optional<std::string> token);
    [[noreturn]] void throwRefusal(const TransportResponse &response) const;
    static NetworkError unreadable(const std::exception &cause);
    static std::string bodyText(const TransportResponse &response);

    HttpTransport &transport_;
    const Clock &clock_;
    SessionRecovery *recovery_ = nullptr;
    UpdateRequiredCallback onUpdateRequired_;
    ServerDateCallback onServerDate_;
    LifeGuard guard_;
};

template <class R> R HttpV1Api::decodeJson(const TransportResponse &response) {
    try {
        const Json document = parseJson(bodyText(response));
        return R::fromJson(JsonReader::of(document));
    } catch (const JsonFormatError &error) {
        throw unreadable(error);
    }
}

template <class R> QCoro::Task<R> HttpV1Api::requestJson(ApiRequest request) {
    const auto response = co_await this->request(std::move(request));
    co_return decodeJson<R>(response);
}

} // namespace quorlan
