/*
 * Carries out the backend operations over HTTP and turns replies into records, PDF bytes or
 * exceptions. An operation gets an ApiRequest from V1Requests and passes it to request, which
 * picks the token, lets exchange send it, may recover once and resend after a 401, and has
 * throwRefusal raise a status that is not accepted. JSON replies then go through decodeJson, while
 * PDFs come back as raw bytes. The operations share the recovery hook, the two callbacks and the
 * life guard; after a suspension the guard is tested before members are touched, because the
 * object may be gone by then.
 */
#include "core/api/http_v1_api.h"

#include "core/api/v1_requests.h"
#include "core/http/http_date.h"
#include "core/http/http_transport.h"

#include <QString>
#include <algorithm>
#include <utility>

namespace quorlan {

namespace {

constexpr int kMaxDetailLength = 300; // UTF-16 code units, as the backend counts

QByteArray bytes(const std::string &text) {
    return QByteArray::fromStdString(text);
}

// A 304, for example, passes only when the request lists it in okStatuses.
bool isAccepted(int status, const std::vector<int> &okStatuses) {
    return (status >= 200 && status <= 299) ||
           std::find(okStatuses.begin(), okStatuses.end(), status) != okStatuses.end();
}

// The body as text for a detail: malformed UTF-8 becomes U+FFFD, blanks at
// both ends go, and a long text is cut to its first 300 code units and
// marked with "…". The cut never splits a character: a surrogate pair that
// would be halved is left out whole.
std::string detailFromRawBody(const QByteArray &body) {
    QString text = QString::fromUtf8(body).trimmed();
    if (text.size() > kMaxDetailLength) {
        qsizetype cut = kMaxDetailLength;
        // Units 0 to 299 stay. If unit 299 is a high surrogate, its partner would be unit 300, so
        // the cut drops to 299 and the result is 299 units plus the mark.
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text = text.left(cut) + QChar(0x2026);
    }
    return text.toStdString();
}

// A JSON value that is not an object, as a detail: a string gives its content.
std::string detailFromJson(const Json &value) {
    // The string "busy" comes out without its quotes, while 42 or a list is written as compact
    // JSON. The replace handler keeps malformed UTF-8 from making dump throw in the middle of
    // error handling.
    return value.is_string() ? value.get<std::string>()
                             : value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

HttpV1Api::HttpV1Api(HttpTransport &transport, const Clock &clock)
    : transport_(transport)
    , clock_(clock) {}

void HttpV1Api::setOnUpdateRequired(UpdateRequiredCallback callback) {
    onUpdateRequired_ = std::move(callback);
}

void HttpV1Api::setOnServerDate(ServerDateCallback callback) {
    onServerDate_ = std::move(callback);
}

std::string HttpV1Api::bodyText(const TransportResponse &response) {
    return response.body.toStdString();
}

// The message is the fixed one; the parser's own words survive only as the cause.
NetworkError HttpV1Api::unreadable(const std::exception &cause) {
    return NetworkError(NetworkError::kUnreadable, cause.what());
}

// Tries three readings in order: an empty body gives "HTTP 502" for status 502, valid JSON gives
// its fields or its text, and a body that does not read as JSON gives its tidied raw text.
ApiErrorBody HttpV1Api::errorBody(const TransportResponse &response) {
    if (response.body.isEmpty()) {
        ApiErrorBody body;
        body.detail = "HTTP " + std::to_string(response.statusCode);
        return body;
    }
    // fromJson runs inside the try as well, so an object it rejects with JsonFormatError also
    // falls back to the raw text, and the refusal is not hidden behind a format error.
    try {
        const Json document = parseJson(bodyText(response));
        if (document.is_object())
            return ApiErrorBody::fromJson(JsonReader::of(document));
        ApiErrorBody body;
        body.detail = detailFromJson(document);
        return body;
    } catch (const JsonFormatError &) {
        ApiErrorBody body;
        body.detail = detailFromRawBody(response.body);
        return body;
    }
}

void HttpV1Api::throwRefusal(const TransportResponse &response) const {
    const ApiErrorBody body = errorBody(response);
    // A 426 means an update by itself; a 403 does so only with this reason, and any other 403
    // becomes an ApiError.
    if (response.statusCode == 426 ||
        (response.statusCode == 403 && body.reason == "desktop_update_required")) {
        const auto required = UpdateRequired::fromBody(body);
        // The callback runs before the throw, so the app learns of the update even when the caller
        // swallows the exception.
        if (onUpdateRequired_)
            onUpdateRequired_(required);
        throw required;
    }
    std::optional<std::string> retryAfter;
    if (const auto header = response.header("retry-after"))
        retryAfter = header->toStdString();
    // Retry-After may hold seconds or an HTTP date, and a date only becomes a waiting time when
    // compared with the current time.
    throw ApiError(response.statusCode, body, parseRetryAfter(retryAfter, clock_.now()));
}

// Sends once and does not judge the status. `request` can be a reference because the awaiting
// coroutine holds the object in its frame until this task ends.
QCoro::Task<TransportResponse> HttpV1Api::exchange(const ApiRequest &request,
                                                   std::optional<std::string> token) {
    TransportRequest out;
    out.method = bytes(request.method);
    // The path must already be percent-encoded: it is joined to the encoded origin and parsed
    // strictly, where tolerant parsing would try to repair stray characters instead of yielding an
    // invalid URL.
    out.uri = QUrl::fromEncoded(transport_.config().origin().toEncoded() + bytes(request.path),
                                QUrl::StrictMode);
    out.headers.emplace_back("X-Quorlan-Client", bytes(transport_.config().clientTag()));
    out.headers.emplace_back("Accept", bytes(request.accept));
    if (request.body)
        out.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
    if (token)
        out.headers.emplace_back("Authorization", "Bearer " + bytes(*token));
    if (request.idempotencyKey)
        out.headers.emplace_back("Idempotency-Key", bytes(*request.idempotencyKey));
    if (request.lockdownSession)
        out.headers.emplace_back("X-Lockdown-Session", bytes(*request.lockdownSession));
    if (request.ifNoneMatch)
        out.headers.emplace_back("If-None-Match", bytes(*request.ifNoneMatch));
    // Malformed UTF-8 in a string is replaced with U+FFFD; the default handler would throw before
    // anything is sent.
    if (request.body)
        out.body = bytes(request.body->dump(-1, ' ', false, Json::error_handler_t::replace));
    out.timeout = request.timeout;

    // Taken before the suspension and kept in the coroutine frame, so it can still be read if this
    // object is destroyed while the request is in flight.
    const auto alive = guard_.token();
    auto response = co_await transport_.send(std::move(out));
    // The reply goes back without touching a member; request makes the same test and throws.
    if (!alive)
        co_return response;
    // Runs for refusals and 401s too, since the status is judged later. A date that does not parse
    // is ignored.
    if (const auto date = response.header("date"); date && onServerDate_) {
        if (const auto instant = parseHttpDate(date->toStdString()))
            onServerDate_(*instant);
    }
    co_return response;
}

QCoro::Task<TransportResponse> HttpV1Api::request(ApiRequest request) {
    const auto alive = guard_.token();
    std::optional<std::string> token;
    // The token stays empty when the request wants none, when no recovery is wired in or when
    // nobody is signed in; a 401 then skips recovery and is judged like any other status.
    if (request.auth && recovery_)
        token = recovery_->accessToken();

    auto response = co_await exchange(request, token);
    if (!alive)
        throw NetworkError(NetworkError::kRequestFailed, "the client was closed");

    if (response.statusCode == 401 && token && recovery_) {
        // recover gets the token that was really sent, not the current one, because another
        // request may have refreshed the session in the meantime.
        const auto outcome = co_await recovery_->recover(*token);
        if (!alive)
            throw NetworkError(NetworkError::kRequestFailed, "the client was closed");
        switch (outcome) {
        // The token is read again because the recovery replaced it. The request object is the
        // same, so an idempotency key is repeated and the backend can tell that both sends are one
        // write.
        case RecoverOutcome::retry:
            // The resend is final: a second 401 is thrown, not recovered.
            response = co_await exchange(request, recovery_->accessToken());
            if (!alive)
                throw NetworkError(NetworkError::kRequestFailed, "the client was closed");
            break;
        // Reported as a network failure, so callers do not take the 401 for the end of the
        // session.
        case RecoverOutcome::unreachable:
            throw NetworkError(NetworkError::kRefreshUnreachable);
        // The original 401 stays in `response` and becomes an ApiError below, unless the request
        // itself accepts 401.
        case RecoverOutcome::denied:
            break;
        }
    }

    if (!isAccepted(response.statusCode, request.okStatuses))
        throwRefusal(response);
    co_return response;
}

QCoro::Task<QByteArray> HttpV1Api::fetchPdf(ApiRequest request) {
    // The parameter hides the method of the same name, hence `this->`.
    const auto response = co_await this->request(std::move(request));
    co_return response.body;
}

// Not a coroutine itself: it builds the ApiRequest and returns the task of requestJson, whose
// frame owns that request after this function's parameters are gone. The other operations written
// as a single return of requestJson work the same way.
QCoro::Task<AuthTokens> HttpV1Api::authLogin(AuthLoginRequest request) {
    return requestJson<AuthTokens>(V1Requests::authLogin(request));
}

QCoro::Task<AuthTokens> HttpV1Api::authRefresh(RefreshRequest request) {
    return requestJson<AuthTokens>(V1Requests::authRefresh(request));
}

QCoro::Task<HomeFetch> HttpV1Api::home(std::optional<std::string> etag) {
    const auto response = co_await request(V1Requests::home(etag));
    const auto replyTag = response.header("etag");
    std::optional<std::string> tag;
    if (replyTag)
        tag = replyTag->toStdString();
    // A 304 has no page to decode. If "a1" was sent and the reply names no tag, the result keeps
    // "a1".
    if (response.statusCode == 304)
        co_return HomeFetch{true, std::nullopt, tag ? tag : etag};
    // A full reply without a tag leaves the tag empty, since the one that was sent may belong to
    // an older page.
    co_return HomeFetch{false, decodeJson<HomeResponse>(response), tag};
}

QCoro::Task<ExamBundle> HttpV1Api::pastpaperOpen(std::int64_t practiceTestId,
                                                 PastpaperOpenRequest request) {
    return requestJson<ExamBundle>(V1Requests::pastpaperOpen(practiceTestId, request));
}

QCoro::Task<AttemptEnvelope> HttpV1Api::pastpaperStart(std::int64_t attemptId,
                                                       std::string idempotencyKey) {
    return requestJson<AttemptEnvelope>(V1Requests::pastpaperStart(attemptId, idempotencyKey));
}

QCoro::Task<WriteOutcome> HttpV1Api::pastpaperSync(std::int64_t attemptId, SyncRequest request,
                                                   std::string idempotencyKey) {
    return requestJson<WriteOutcome>(V1Requests::pastpaperSync(attemptId, request, idempotencyKey));
}

QCoro::Task<SubmitOutcome> HttpV1Api::pastpaperSubmit(std::int64_t attemptId, SyncRequest request,
                                                      std::string idempotencyKey) {
    return requestJson<SubmitOutcome>(
        V1Requests::pastpaperSubmit(attemptId, request, idempotencyKey));
}

// Pause and resume take no idempotency key, unlike start, sync and submit.
QCoro::Task<AttemptEnvelope> HttpV1Api::pastpaperPause(std::int64_t attemptId) {
    return requestJson<AttemptEnvelope>(V1Requests::pastpaperPause(attemptId));
}

QCoro::Task<AttemptEnvelope> HttpV1Api::pastpaperResume(std::int64_t attemptId) {
    return requestJson<AttemptEnvelope>(V1Requests::pastpaperResume(attemptId));
}

QCoro::Task<PastpaperResult> HttpV1Api::pastpaperResult(std::int64_t attemptId,
                                                        ContentHashes have) {
    return requestJson<PastpaperResult>(V1Requests::pastpaperResult(attemptId, have));
}

QCoro::Task<QByteArray> HttpV1Api::pastpaperReportPdf(std::int64_t attemptId) {
    return fetchPdf(V1Requests::pastpaperReportPdf(attemptId));
}

QCoro::Task<QByteArray> HttpV1Api::pastpaperCertificatePdf(std::int64_t attemptId) {
    return fetchPdf(V1Requests::pastpaperCertificatePdf(attemptId));
}

QCoro::Task<MidtermPrepareResponse> HttpV1Api::midtermPrepare(std::int64_t midtermId,
                                                              MidtermPrepareRequest request) {
    return requestJson<MidtermPrepareResponse>(V1Requests::midtermPrepare(midtermId, request));
}

QCoro::Task<LockdownChallenge> HttpV1Api::midtermChallenge(std::int64_t attemptId) {
    return requestJson<LockdownChallenge>(V1Requests::midtermChallenge(attemptId));
}

QCoro::Task<LockdownSession> HttpV1Api::midtermSession(std::int64_t attemptId,
                                                       LockdownSessionRequest request) {
    return requestJson<LockdownSession>(V1Requests::midtermSession(attemptId, request));
}

QCoro::Task<ExamBundle> HttpV1Api::midtermOpen(std::int64_t attemptId, MidtermOpenRequest request,
                                               std::string lockdownSession) {
    return requestJson<ExamBundle>(V1Requests::midtermOpen(attemptId, request, lockdownSession));
}

QCoro::Task<WriteOutcome> HttpV1Api::midtermSync(std::int64_t attemptId, SyncRequest request,
                                                 std::string idempotencyKey,
                                                 std::string lockdownSession) {
    return requestJson<WriteOutcome>(
        V1Requests::midtermSync(attemptId, request, idempotencyKey, lockdownSession));
}

QCoro::Task<SubmitOutcome> HttpV1Api::midtermSubmit(std::int64_t attemptId, SyncRequest request,
                                                    std::string idempotencyKey,
                                                    std::string lockdownSession) {
    return requestJson<SubmitOutcome>(
        V1Requests::midtermSubmit(attemptId, request, idempotencyKey, lockdownSession));
}

QCoro::Task<OffscreenOutcome> HttpV1Api::midtermOffscreen(std::int64_t attemptId,
                                                          OffscreenRequest request,
                                                          std::string idempotencyKey,
                                                          std::string lockdownSession) {
    return requestJson<OffscreenOutcome>(
        V1Requests::midtermOffscreen(attemptId, request, idempotencyKey, lockdownSession));
}

QCoro::Task<MidtermResult> HttpV1Api::midtermResult(std::int64_t attemptId) {
    return requestJson<MidtermResult>(V1Requests::midtermResult(attemptId));
}

// Addressed by certificate code, where the other PDF operations go by attempt id.
QCoro::Task<QByteArray> HttpV1Api::midtermCertificatePdf(std::string certificateCode) {
    return fetchPdf(V1Requests::midtermCertificatePdf(certificateCode));
}

QCoro::Task<QByteArray> HttpV1Api::midtermErrorReportPdf(std::int64_t attemptId) {
    return fetchPdf(V1Requests::midtermErrorReportPdf(attemptId));
}

QCoro::Task<void> HttpV1Api::annotationWrite(AnnotationWriteRequest request) {
    // The reply body is dropped; finishing without an exception is the whole result.
    co_await this->request(V1Requests::annotationWrite(request));
}

QCoro::Task<QuestionReportResponse> HttpV1Api::questionReport(QuestionReportRequest request,
                                                              std::string idempotencyKey) {
    return requestJson<QuestionReportResponse>(V1Requests::questionReport(request, idempotencyKey));
}

QCoro::Task<MediaResponse> HttpV1Api::media(AttemptKind kind, std::int64_t attemptId,
                                            std::optional<std::string> lockdownSession) {
    return requestJson<MediaResponse>(V1Requests::media(kind, attemptId, lockdownSession));
}

} // namespace quorlan
