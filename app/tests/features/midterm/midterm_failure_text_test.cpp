/*
 * Pins down which sentence a student reads for a given failure at two places: taking the lock
 * before the midterm, and entering the access code. Both tests walk a table of exceptions, hand
 * each one over as an exception_ptr and compare the returned text exactly. The two functions
 * differ in what they say about failures they don't know: the first blames the connection, the
 * second the code. A new kind of failure needs a row in the table it concerns.
 */
#include "core/http/api_exception.h"
#include "core/native_bridge/native_bridge_exception.h"
#include "exam/engine/lockdown/precheck_failed.h"
#include "exam/engine/lockdown/proof_refused.h"
#include "exam/engine/midterm/midterm_blocked.h"
#include "features/midterm/midterm_failure_text.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace quorlan {
namespace {

const QString kConnection =
    QStringLiteral("That didn't go through. Check your internet connection and try again.");
const QString kWrongCode =
    QStringLiteral("That code isn't right. Ask your teacher for the current code.");

// Builds a server refusal. A missing detail and a blank one are different inputs here, so detail
// is optional but has no default: each caller must say which it means.
ApiError apiError(std::int64_t status, std::optional<std::string> detail,
                  std::optional<std::string> code = std::nullopt) {
    ApiErrorBody body;
    body.detail = std::move(detail);
    body.code = std::move(code);
    return ApiError(status, body);
}

TEST(PrecheckFailureText, WordsEveryKindOfLockFailure) {
    struct Row {
        const char *name;
        // An exception_ptr lets one table hold exceptions of unrelated types, while each keeps its
        // real type for catch clauses.
        std::exception_ptr failure;
        QString expected;
    };
    // The server's own words win where they have content: a block message or a 403 detail is shown
    // as sent, the detail even with its leading spaces. Whitespace alone counts as no message, so
    // a blank notLive message falls back to the fixed text for that reason and a blank 403 detail
    // to the connection text. A 503 gets the connection text even when it has a detail.
    const Row rows[] = {
        {"refused proof", std::make_exception_ptr(ProofRefused("no key")),
         "The app could not prove it is locked down. Restart the Quorlan app and try again."},
        {"native failure",
         std::make_exception_ptr(NativeBridgeException(-6, "qn_lock_enter", std::nullopt)),
         "This computer couldn't be locked. Close the Quorlan app and open it again."},
        {"blocked with a message",
         std::make_exception_ptr(MidtermBlocked(MidtermBlockReason::notLive, "Ended at noon.")),
         "Ended at noon."},
        {"blocked with a blank message",
         std::make_exception_ptr(MidtermBlocked(MidtermBlockReason::notLive, " \n ")),
         "It may have ended or not begun yet. Anything you answered is saved."},
        {"blocked: desktop required",
         std::make_exception_ptr(MidtermBlocked(MidtermBlockReason::desktopRequired)),
         "This midterm can only be taken in the Quorlan app for Linux."},
        {"blocked: session replaced",
         std::make_exception_ptr(MidtermBlocked(MidtermBlockReason::sessionReplaced)),
         "This midterm was opened in another window"},
        {"blocked: update required",
         std::make_exception_ptr(MidtermBlocked(MidtermBlockReason::updateRequired)),
         "Update the Quorlan app"},
        {"blocked: challenge",
         std::make_exception_ptr(MidtermBlocked(MidtermBlockReason::challengeInvalid)),
         "That took too long. Try again."},
        {"blocked: proof",
         std::make_exception_ptr(MidtermBlocked(MidtermBlockReason::proofInvalid)),
         "The app could not prove it is locked down. Restart the Quorlan app and try again."},
        {"blocked: lock lost",
         std::make_exception_ptr(MidtermBlocked(MidtermBlockReason::lockLost)),
         "This computer couldn't be locked. Close the Quorlan app and open it again."},
        {"no connection", std::make_exception_ptr(NetworkError(NetworkError::kNoConnection)),
         kConnection},
        {"503 with a detail", std::make_exception_ptr(apiError(503, "Down for maintenance")),
         kConnection},
        {"429", std::make_exception_ptr(apiError(429, std::nullopt)), kConnection},
        {"403 with a detail, as sent",
         std::make_exception_ptr(apiError(403, "  This sitting is closed.")),
         "  This sitting is closed."},
        {"403 with a blank detail", std::make_exception_ptr(apiError(403, "   ")), kConnection},
        {"update required",
         std::make_exception_ptr(UpdateRequired("0.4.0", std::nullopt, "", std::nullopt)),
         kConnection},
        {"anything else", std::make_exception_ptr(std::runtime_error("odd")), kConnection},
    };
    for (const Row &row : rows) {
        // Names the row in the output, since a mismatch would otherwise show just the two texts.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(precheckFailureText(row.failure), row.expected);
    }
}

TEST(AccessCodeFailureText, OnlyFailuresWorthRetryingBlameTheConnection) {
    struct Row {
        const char *name;
        std::exception_ptr failure;
        QString expected;
    };
    // A timeout, a 503 and a 408 say nothing about the code itself, so they get the connection
    // text. A 400 gets the wrong-code text, and its detail "bad" is not shown. UpdateRequired
    // shows how the fallbacks differ: connection in the table above, wrong code here.
    const Row rows[] = {
        {"no connection", std::make_exception_ptr(NetworkError(NetworkError::kTimedOut)),
         kConnection},
        {"503", std::make_exception_ptr(apiError(503, std::nullopt)), kConnection},
        {"408", std::make_exception_ptr(apiError(408, std::nullopt)), kConnection},
        {"wrong code", std::make_exception_ptr(apiError(403, std::nullopt, "code_incorrect")),
         kWrongCode},
        {"400", std::make_exception_ptr(apiError(400, "bad")), kWrongCode},
        {"update required",
         std::make_exception_ptr(UpdateRequired(std::nullopt, std::nullopt, "", std::nullopt)),
         kWrongCode},
        {"anything else", std::make_exception_ptr(std::logic_error("odd")), kWrongCode},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(accessCodeFailureText(row.failure), row.expected);
    }
}

} // namespace
} // namespace quorlan
