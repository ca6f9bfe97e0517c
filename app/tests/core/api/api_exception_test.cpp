/*
 * Pins the text forms of the API failures and checks that a network failure can be caught through
 * the common base type.
 */
#include "core/api/api_exception.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

TEST(ApiExceptionTest, NetworkErrorTextFormMarksTimeOuts) {
    const NetworkError plain(NetworkError::kNoConnection, "socket: refused");
    EXPECT_EQ(plain.toString(), "NetworkError(No connection to the server.)");
    EXPECT_STREQ(plain.what(), "NetworkError(No connection to the server.)");
    // The cause is kept apart from the text, so "socket: refused" is available here but does not
    // show in toString() or what().
    EXPECT_EQ(plain.cause(), "socket: refused");
    EXPECT_FALSE(plain.timedOut());

    // The third argument sets the time-out mark; it adds ", timed out" after the message, whose
    // own full stop stays.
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
        // Caught by reference to the base, so toString() must still give the text of the derived
        // type.
        throw NetworkError(NetworkError::kUnreadable);
    } catch (const ApiException &failure) {
        EXPECT_EQ(failure.toString(),
                  "NetworkError(The server sent an answer the app could not read.)");
    }
}

} // namespace
} // namespace quorlan
