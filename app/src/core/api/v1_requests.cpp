/*
 * Turns the typed arguments of a backend operation into an ApiRequest value and sends nothing
 * itself. A method takes its path from V1Paths and its body, if it has one, from the request
 * object's toJson() or an empty object. The helpers get, post and pdf fix the HTTP method, time
 * limit and accepted type, then withKey and withSession add the idempotency key and lockdown
 * session. No state is kept between calls, so requests can be built in any order.
 */
#include "core/api/v1_requests.h"

namespace quorlan {

namespace {

// Fields not set here, such as the body, the key and the session, keep the defaults of ApiRequest.
ApiRequest get(std::string path, std::chrono::seconds timeout = ApiRequest::kDefaultTimeout) {
    ApiRequest request;
    request.method = "GET";
    request.path = std::move(path);
    request.timeout = timeout;
    return request;
}

// The body has no default, so an operation without data must pass Json::object() explicitly.
ApiRequest post(std::string path, Json body,
                std::chrono::seconds timeout = ApiRequest::kDefaultTimeout) {
    ApiRequest request;
    request.method = "POST";
    request.path = std::move(path);
    request.body = std::move(body);
    request.timeout = timeout;
    return request;
}

// Builds on get() with the long limit and changes only the accepted type.
ApiRequest pdf(std::string path) {
    ApiRequest request = get(std::move(path), ApiRequest::kLongTimeout);
    request.accept = "application/pdf";
    return request;
}

// Takes and returns the request by value so that calls nest, as in withSession(withKey(post(...),
// key), session). The key is stored as given and none is generated here, so a caller that repeats
// an operation must pass the same key again for the repeat to be recognised.
ApiRequest withKey(ApiRequest request, const std::string &idempotencyKey) {
    request.idempotencyKey = idempotencyKey;
    return request;
}

// Sets the field even for an empty string. An operation where the session is optional assigns the
// field directly, as media() does.
ApiRequest withSession(ApiRequest request, const std::string &lockdownSession) {
    request.lockdownSession = lockdownSession;
    return request;
}

} // namespace

ApiRequest V1Requests::authLogin(const AuthLoginRequest &request) {
    ApiRequest out = post(V1Paths::authLogin(), request.toJson());
    // Signing in cannot depend on an earlier sign-in, so the auth flag is turned off.
    out.auth = false;
    return out;
}

ApiRequest V1Requests::authRefresh(const RefreshRequest &request) {
    ApiRequest out = post(V1Paths::authRefresh(), request.toJson(), ApiRequest::kRefreshTimeout);
    // A refresh must not depend on the authorisation it is meant to renew.
    out.auth = false;
    return out;
}

ApiRequest V1Requests::home(const std::optional<std::string> &etag) {
    ApiRequest out = get(V1Paths::home());
    out.ifNoneMatch = etag;
    // 304 is the normal answer when the etag still matches, so it has to count as a success. It is
    // listed even when no etag is given.
    out.okStatuses = {304};
    return out;
}

ApiRequest V1Requests::pastpaperOpen(std::int64_t practiceTestId,
                                     const PastpaperOpenRequest &request) {
    return post(V1Paths::pastpaperOpen(practiceTestId), request.toJson(), ApiRequest::kLongTimeout);
}

ApiRequest V1Requests::pastpaperStart(std::int64_t attemptId, const std::string &idempotencyKey) {
    return withKey(post(V1Paths::pastpaperStart(attemptId), Json::object()), idempotencyKey);
}

ApiRequest V1Requests::pastpaperSync(std::int64_t attemptId, const SyncRequest &request,
                                     const std::string &idempotencyKey) {
    return withKey(post(V1Paths::pastpaperSync(attemptId), request.toJson()), idempotencyKey);
}

ApiRequest V1Requests::pastpaperSubmit(std::int64_t attemptId, const SyncRequest &request,
                                       const std::string &idempotencyKey) {
    // Shares its body type with pastpaperSync and keeps the default time limit, unlike
    // midtermSubmit.
    return withKey(post(V1Paths::pastpaperSubmit(attemptId), request.toJson()), idempotencyKey);
}

ApiRequest V1Requests::pastpaperPause(std::int64_t attemptId) {
    return post(V1Paths::pastpaperPause(attemptId), Json::object());
}

ApiRequest V1Requests::pastpaperResume(std::int64_t attemptId) {
    return post(V1Paths::pastpaperResume(attemptId), Json::object());
}

// With hashes 7 -> "ab" and 9 -> "cd", the path ends in "?have=7%3Aab%2C9%3Acd"; with none it is
// the bare result path.
ApiRequest V1Requests::pastpaperResult(std::int64_t attemptId, const ContentHashes &have) {
    return get(V1Paths::pastpaperResult(attemptId, have), ApiRequest::kLongTimeout);
}

ApiRequest V1Requests::pastpaperReportPdf(std::int64_t attemptId) {
    return pdf(V1Paths::pastpaperReportPdf(attemptId));
}

ApiRequest V1Requests::pastpaperCertificatePdf(std::int64_t attemptId) {
    return pdf(V1Paths::pastpaperCertificatePdf(attemptId));
}

ApiRequest V1Requests::midtermPrepare(std::int64_t midtermId,
                                      const MidtermPrepareRequest &request) {
    return post(V1Paths::midtermPrepare(midtermId), request.toJson());
}

ApiRequest V1Requests::midtermChallenge(std::int64_t attemptId) {
    return post(V1Paths::midtermChallenge(attemptId), Json::object());
}

ApiRequest V1Requests::midtermSession(std::int64_t attemptId,
                                      const LockdownSessionRequest &request) {
    return post(V1Paths::midtermSession(attemptId), request.toJson());
}

ApiRequest V1Requests::midtermOpen(std::int64_t attemptId, const MidtermOpenRequest &request,
                                   const std::string &lockdownSession) {
    // Carries the session but no idempotency key, unlike the sync, submit and offscreen requests
    // below.
    return withSession(
        post(V1Paths::midtermOpen(attemptId), request.toJson(), ApiRequest::kLongTimeout),
        lockdownSession);
}

ApiRequest V1Requests::midtermSync(std::int64_t attemptId, const SyncRequest &request,
                                   const std::string &idempotencyKey,
                                   const std::string &lockdownSession) {
    return withSession(
        withKey(post(V1Paths::midtermSync(attemptId), request.toJson()), idempotencyKey),
        lockdownSession);
}

ApiRequest V1Requests::midtermSubmit(std::int64_t attemptId, const SyncRequest &request,
                                     const std::string &idempotencyKey,
                                     const std::string &lockdownSession) {
    // The two wrappers set separate fields, so their nesting order does not matter.
    return withSession(
        withKey(post(V1Paths::midtermSubmit(attemptId), request.toJson(), ApiRequest::kLongTimeout),
                idempotencyKey),
        lockdownSession);
}

ApiRequest V1Requests::midtermOffscreen(std::int64_t attemptId, const OffscreenRequest &request,
                                        const std::string &idempotencyKey,
                                        const std::string &lockdownSession) {
    return withSession(
        withKey(post(V1Paths::midtermOffscreen(attemptId), request.toJson()), idempotencyKey),
        lockdownSession);
}

ApiRequest V1Requests::midtermResult(std::int64_t attemptId) {
    return get(V1Paths::midtermResult(attemptId), ApiRequest::kLongTimeout);
}

ApiRequest V1Requests::midtermCertificatePdf(const std::string &certificateCode) {
    return pdf(V1Paths::midtermCertificatePdf(certificateCode));
}

ApiRequest V1Requests::midtermErrorReportPdf(std::int64_t attemptId) {
    return pdf(V1Paths::midtermErrorReportPdf(attemptId));
}

ApiRequest V1Requests::annotationWrite(const AnnotationWriteRequest &request) {
    ApiRequest out = post(V1Paths::annotationWrite(), request.toJson());
    // Replaces the "POST" set by post() and keeps its body and default limit. PUT is idempotent by
    // definition, and no key is attached.
    out.method = "PUT";
    return out;
}

ApiRequest V1Requests::questionReport(const QuestionReportRequest &request,
                                      const std::string &idempotencyKey) {
    return withKey(post(V1Paths::questionReport(), request.toJson()), idempotencyKey);
}

ApiRequest V1Requests::media(AttemptKind kind, std::int64_t attemptId,
                             const std::optional<std::string> &lockdownSession) {
    ApiRequest out = get(V1Paths::media(toWire(kind), attemptId));
    // An empty optional leaves the request without a session, so one method serves both attempt
    // kinds.
    out.lockdownSession = lockdownSession;
    return out;
}

} // namespace quorlan
