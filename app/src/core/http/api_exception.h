#pragma once

#include "core/models/api_error_body.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace quorlan {

// Every failure that the backend or the network causes reaches the caller of
// a V1Api operation as one of the three kinds below, and as nothing else.
class ApiException : public std::exception {
public:
    // The text form, also what() gives.
    const std::string &toString() const noexcept { return text_; }
    const char *what() const noexcept override { return text_.c_str(); }
    // Worth sending again later: every network failure, an ApiError of 408,
    // 429 or 5xx, never an update-required answer.
    virtual bool isTransient() const = 0;

protected:
    explicit ApiException(std::string text)
        : text_(std::move(text)) {}

private:
    std::string text_;
};

// The backend answered with a status that the operation does not accept.
class ApiError final : public ApiException {
public:
    ApiError(std::int64_t status, ApiErrorBody body,
             std::optional<std::chrono::milliseconds> retryAfter = std::nullopt);

    std::int64_t status() const { return status_; }
    const ApiErrorBody &body() const { return body_; }
    // From the reply's Retry-After header.
    const std::optional<std::chrono::milliseconds> &retryAfter() const { return retryAfter_; }

    // The body's code, else its reason.
    std::optional<std::string> code() const;
    // The body's retry_after_ms, else the Retry-After header.
    std::optional<std::int64_t> retryAfterMs() const;
    // Worth sending again later: 408, 429 and every 5xx.
    bool isTransient() const override;

private:
    std::int64_t status_;
    ApiErrorBody body_;
    std::optional<std::chrono::milliseconds> retryAfter_;
};

// The backend requires a newer application (426, or 403 with the reason
// "desktop_update_required").
class UpdateRequired final : public ApiException {
public:
    UpdateRequired(std::optional<std::string> minimumVersion,
                   std::optional<std::string> latestVersion, std::string updateUrl,
                   std::optional<std::string> detail);
    // Takes minimum_version, latest_version, update_url and detail.
    static UpdateRequired fromBody(const ApiErrorBody &body);

    const std::optional<std::string> &minimumVersion() const { return minimumVersion_; }
    const std::optional<std::string> &latestVersion() const { return latestVersion_; }
    // The empty text when the backend named none.
    const std::string &updateUrl() const { return updateUrl_; }
    const std::optional<std::string> &detail() const { return detail_; }
    bool isTransient() const override { return false; }

private:
    std::optional<std::string> minimumVersion_;
    std::optional<std::string> latestVersion_;
    std::string updateUrl_;
    std::optional<std::string> detail_;
};

// The request produced no usable answer.
class NetworkError final : public ApiException {
public:
    // The user texts of the failures the transport and the client tell apart.
    static constexpr const char *kNoConnection = "No connection to the server.";
    static constexpr const char *kNoSecureConnection = "A secure connection could not be made.";
    static constexpr const char *kConnectionDropped = "The connection dropped.";
    static constexpr const char *kTimedOut = "The server took too long to answer.";
    static constexpr const char *kRequestFailed = "The request failed.";
    static constexpr const char *kUnreadable = "The server sent an answer the app could not read.";
    static constexpr const char *kRefreshUnreachable = "Could not refresh the session.";

    explicit NetworkError(std::string message, std::optional<std::string> cause = std::nullopt,
                          bool timedOut = false);

    const std::string &message() const { return message_; }
    // The underlying failure, or after a missed deadline the request's path.
    const std::optional<std::string> &cause() const { return cause_; }
    bool timedOut() const { return timedOut_; }
    bool isTransient() const override { return true; }

private:
    std::string message_;
    std::optional<std::string> cause_;
    bool timedOut_;
};

} // namespace quorlan
