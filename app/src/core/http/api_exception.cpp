/*
 * Builds the text of each failure once, in its constructor, and hands it to the ApiException base,
 * so what() only returns a stored string. The accessors here choose between values that the
 * reply's body and its header may both supply.
 */
#include "core/http/api_exception.h"

namespace quorlan {

namespace {

std::string orNull(const std::optional<std::string> &text) {
    return text.value_or("null");
}

// Absent fields leave placeholders: a 404 with an empty body reads "ApiError(404, -: )".
std::string apiErrorText(std::int64_t status, const ApiErrorBody &body) {
    return "ApiError(" + std::to_string(status) + ", " +
           body.code.value_or(body.reason.value_or("-")) + ": " + body.detail.value_or("") + ")";
}

} // namespace

// The text is made from body before body is moved into its member; the base is always initialised
// first.
ApiError::ApiError(std::int64_t status, ApiErrorBody body,
                   std::optional<std::chrono::milliseconds> retryAfter)
    : ApiException(apiErrorText(status, body))
    , status_(status)
    , body_(std::move(body))
    , retryAfter_(retryAfter) {}

std::optional<std::string> ApiError::code() const {
    return body_.code ? body_.code : body_.reason;
}

// Presence decides, not size: a body value of 0 still wins over a header of 30 seconds, which
// would give 30000.
std::optional<std::int64_t> ApiError::retryAfterMs() const {
    if (body_.retryAfterMs) {
        return body_.retryAfterMs;
    }
    if (retryAfter_) {
        return retryAfter_->count();
    }
    return std::nullopt;
}

bool ApiError::isTransient() const {
    return status_ == 408 || status_ == 429 || status_ >= 500;
}

UpdateRequired UpdateRequired::fromBody(const ApiErrorBody &body) {
    return UpdateRequired(body.minimumVersion, body.latestVersion, body.updateUrl.value_or(""),
                          body.detail);
}

// The text holds the versions only, for example "UpdateRequired(min 1.4.0, latest null)"; the
// address and detail must be read through their accessors.
UpdateRequired::UpdateRequired(std::optional<std::string> minimumVersion,
                               std::optional<std::string> latestVersion, std::string updateUrl,
                               std::optional<std::string> detail)
    : ApiException("UpdateRequired(min " + orNull(minimumVersion) + ", latest " +
                   orNull(latestVersion) + ")")
    , minimumVersion_(std::move(minimumVersion))
    , latestVersion_(std::move(latestVersion))
    , updateUrl_(std::move(updateUrl))
    , detail_(std::move(detail)) {}

// The cause stays out of the text, so a log of what() alone does not show it.
NetworkError::NetworkError(std::string message, std::optional<std::string> cause, bool timedOut)
    : ApiException("NetworkError(" + message + (timedOut ? ", timed out" : "") + ")")
    , message_(std::move(message))
    , cause_(std::move(cause))
    , timedOut_(timedOut) {}

} // namespace quorlan
