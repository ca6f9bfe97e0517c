/*
 * Builds two exceptions of the API layer: each composes a one-line summary for the ApiException
 * base and keeps the separate parts in its own members.
 */
#include "core/api/api_exception.h"

namespace quorlan {

namespace {

std::string orNull(const std::optional<std::string> &text) {
    return text.value_or("null");
}

} // namespace

// The base is initialised before the members, so the summary reads both versions before they are
// moved from; a missing version shows as null.
UpdateRequired::UpdateRequired(std::optional<std::string> minimumVersion,
                               std::optional<std::string> latestVersion, std::string updateUrl,
                               std::optional<std::string> detail)
    : ApiException("UpdateRequired(min " + orNull(minimumVersion) + ", latest " +
                   orNull(latestVersion) + ")")
    , minimumVersion_(std::move(minimumVersion))
    , latestVersion_(std::move(latestVersion))
    , updateUrl_(std::move(updateUrl))
    , detail_(std::move(detail)) {}

NetworkError::NetworkError(std::string message, std::optional<std::string> cause, bool timedOut)
    : ApiException("NetworkError(" + message + (timedOut ? ", timed out" : "") + ")")
    , message_(std::move(message))
    , cause_(std::move(cause))
    , timedOut_(timedOut) {}

} // namespace quorlan
