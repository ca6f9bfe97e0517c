#include "core/http/api_exception.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

ApiErrorBody body(const char *json) {
    return readJsonText<ApiErrorBody>(json);
}

TEST(ApiExceptionTest, ApiErrorTextFormPrefersCodeThenReason) {
    struct Case {
        std::int64_t status;
        const char *body;
        const char *text;
        std::optional<std::string> code;
    };
    const Case cases[] = {
        {409, R"({"code": "module_not_expired"})", "ApiError(409, module_not_expired: )",
         "module_not_expired"},
        {500, "{}", "ApiError(500, -: )", std::nullopt},
        {403, R"({"detail": "Open it in the app.", "reason": "desktop_required"})",
         "ApiError(403, desktop_required: Open it in the app.)", "desktop_required"},
        {401, R"({"detail": "Invalid credentials."})", "ApiError(401, -: Invalid credentials.)",
         std::nullopt},
        {403, R"({"code": "code_incorrect", "reason": "other", "detail": "No."})",
         "ApiError(403, code_incorrect: No.)", "code_incorrect"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ApiError error(c.status, body(c.body));
        EXPECT_EQ(error.toString(), c.text);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.status(), c.status);
    }
}

TEST(ApiExceptionTest, RetryAfterPrefersTheBodyOverTheHeader) {
    using std::chrono::milliseconds;
    EXPECT_EQ(ApiError(429, body(R"({"retry_after_ms": 1500})"), milliseconds(5000)).retryAfterMs(),
              1500);
    EXPECT_EQ(ApiError(429, body("{}"), milliseconds(5000)).retryAfterMs(), 5000);
    EXPECT_EQ(ApiError(429, body("{}")).retryAfterMs(), std::nullopt);
}

TEST(ApiExceptionTest, TransientStatusesAre408And429AndServerErrors) {
    for (const std::int64_t status : {408, 429, 500, 502, 503, 599}) {
        EXPECT_TRUE(ApiError(status, {}).isTransient()) << status;
    }
    for (const std::int64_t status : {400, 401, 403, 404, 409, 426, 499}) {
        EXPECT_FALSE(ApiError(status, {}).isTransient()) << status;
    }
}

TEST(ApiExceptionTest, TheCommonTransientTestCoversEveryKind) {
    const ApiError busy(503, {});
    const ApiError refused(403, {});
    const NetworkError offline(NetworkError::kNoConnection);
    const UpdateRequired required(std::nullopt, std::nullopt, "", std::nullopt);
    const struct {
        const ApiException *failure;
        bool transient;
    } cases[] = {{&busy, true}, {&refused, false}, {&offline, true}, {&required, false}};
    for (const auto &c : cases)
        EXPECT_EQ(c.failure->isTransient(), c.transient) << c.failure->toString();
}

TEST(ApiExceptionTest, UpdateRequiredTakesItsFieldsFromTheBody) {
    const auto required = UpdateRequired::fromBody(
        body(R"({"detail": "Update.", "minimum_version": "0.3.0", "latest_version": "0.3.4"})"));
    EXPECT_EQ(required.minimumVersion(), "0.3.0");
    EXPECT_EQ(required.latestVersion(), "0.3.4");
    EXPECT_EQ(required.updateUrl(), "");
    EXPECT_EQ(required.detail(), "Update.");
}

TEST(ApiExceptionTest, NetworkErrorTextFormMarksTimeOuts) {
    const NetworkError plain(NetworkError::kNoConnection, "socket: refused");
    EXPECT_EQ(plain.toString(), "NetworkError(No connection to the server.)");
    EXPECT_STREQ(plain.what(), "NetworkError(No connection to the server.)");
    EXPECT_EQ(plain.cause(), "socket: refused");
    EXPECT_FALSE(plain.timedOut());

    const NetworkError late(NetworkError::kTimedOut, "/api/desktop/v1/home", true);
    EXPECT_EQ(late.toString(), "NetworkError(The server took too long to answer., timed out)");
    EXPECT_TRUE(late.timedOut());
}

TEST(ApiExceptionTest, UpdateRequiredTextFormWritesAbsentVersionsAsNull) {
    EXPECT_EQ(UpdateRequired("0.3.0", "0.3.4", "https://x/setup.exe", std::nullopt).toString(),
              "UpdateRequired(min 0.3.0, latest 0.3.4)");
    EXPECT_EQ(UpdateRequired(std::nullopt, std::nullopt, "", std::nullopt).toString(),
              "UpdateRequired(min null, latest null)");
}

TEST(ApiExceptionTest, EveryKindIsCaughtAsApiException) {
    try {
        throw NetworkError(NetworkError::kUnreadable);
    } catch (const ApiException &failure) {
        EXPECT_EQ(failure.toString(),
                  "NetworkError(The server sent an answer the app could not read.)");
    }
    EXPECT_THROW(throw ApiError(404, {}), ApiException);
    EXPECT_THROW(throw UpdateRequired(std::nullopt, std::nullopt, "", std::nullopt), ApiException);
}

} // namespace
} // namespace quorlan
