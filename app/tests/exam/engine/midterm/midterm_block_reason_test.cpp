/*
 * Checks how exceptions are sorted into block reasons and how the block types print themselves. A
 * table pairs factories of exceptions with the reason blockReasonOf must give, or nullopt when the
 * failure must not count as a block. One loop builds each exception, classifies it and compares
 * the two. A second test pins the exact strings of the reason, the blocked exception and the code
 * request.
 */
#include "core/http/api_exception.h"
#include "exam/engine/lockdown/proof_refused.h"
#include "exam/engine/midterm/midterm_blocked.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace quorlan::test {
namespace {

using Reason = MidtermBlockReason;

// Builds the refusals for the table. An argument of nullopt leaves that body field absent, which
// differs from false for desktopRequired; the table tests both.
ApiError refusal(std::int64_t status, std::optional<std::string> reason,
                 std::optional<bool> desktopRequired, std::optional<std::string> code = {}) {
    ApiErrorBody body;
    body.reason = std::move(reason);
    body.desktopRequired = desktopRequired;
    body.code = std::move(code);
    body.detail = "refused";
    return ApiError(status, std::move(body));
}

struct Row {
    const char *name;
    // A factory rather than a value: the exceptions have different types, and holding them by
    // std::exception value would slice off what the classifier needs to see.
    std::function<std::unique_ptr<std::exception>()> failure;
    // nullopt means the failure must not be taken for a block at all.
    std::optional<Reason> expected;
};

TEST(MidtermBlockReasonTest, MapsEachFailureToItsReason) {
    // Status alone cannot decide a row: 403 with "desktop_required" maps to a reason when the flag
    // is true and to nothing when the flag is absent.
    const Row rows[] = {
        {"update required",
         [] {
             // updateRequired is reached in two ways: by this exception type, and further down by
             // an ApiError whose reason is "desktop_update_required".
             return std::make_unique<UpdateRequired>(std::nullopt, std::nullopt, "", std::nullopt);
         },
         Reason::updateRequired},
        {"blocked", [] { return std::make_unique<MidtermBlocked>(Reason::lockLost); },
         Reason::lockLost},
        {"desktop required",
         [] { return std::make_unique<ApiError>(refusal(403, "desktop_required", true)); },
         Reason::desktopRequired},
        {"session replaced",
         [] { return std::make_unique<ApiError>(refusal(403, "desktop_session_replaced", true)); },
         Reason::sessionReplaced},
        {"desktop update",
         [] { return std::make_unique<ApiError>(refusal(403, "desktop_update_required", true)); },
         Reason::updateRequired},
        {"not live",
         [] { return std::make_unique<ApiError>(refusal(409, "desktop_not_live", true)); },
         Reason::notLive},
        {"challenge invalid",
         [] { return std::make_unique<ApiError>(refusal(403, "desktop_challenge_invalid", true)); },
         Reason::challengeInvalid},
        {"proof invalid",
         [] { return std::make_unique<ApiError>(refusal(403, "desktop_proof_invalid", true)); },
         Reason::proofInvalid},
        // A refusal counts only when the body says the desktop is required.
        {"reason without the flag",
         [] { return std::make_unique<ApiError>(refusal(403, "desktop_required", std::nullopt)); },
         std::nullopt},
        {"flag false",
         [] { return std::make_unique<ApiError>(refusal(403, "desktop_not_live", false)); },
         std::nullopt},
        {"unknown reason",
         [] { return std::make_unique<ApiError>(refusal(403, "desktop_other", true)); },
         std::nullopt},
        {"code only",
         [] {
             // Only the code field is set here, so a request for an access code must not come out
             // as a block.
             return std::make_unique<ApiError>(
                 refusal(403, std::nullopt, std::nullopt, "code_required"));
         },
         std::nullopt},
        {"network", [] { return std::make_unique<NetworkError>(NetworkError::kNoConnection); },
         std::nullopt},
        {"proof refused", [] { return std::make_unique<ProofRefused>("no"); }, std::nullopt},
        {"anything else", [] { return std::make_unique<std::runtime_error>("x"); }, std::nullopt},
    };
    for (const Row &row : rows) {
        // Names the row in a failure message, since the expectation below sits on the same line
        // for all of them.
        SCOPED_TRACE(row.name);
        // The temporary pointer lives until the end of the full expression, so the exception is
        // still there while it is classified. EXPECT lets the remaining rows run after a mismatch.
        EXPECT_EQ(blockReasonOf(*row.failure()), row.expected);
    }
}

TEST(MidtermBlockReasonTest, TextForms) {
    std::ostringstream reason;
    reason << Reason::sessionReplaced;
    EXPECT_EQ(reason.str(), "MidtermBlockReason.sessionReplaced");
    // Inside the exception text the reason stands bare, without the "MidtermBlockReason." prefix
    // that streaming gives it. A message, when given, follows after a colon.
    EXPECT_STREQ(MidtermBlocked(Reason::notLive).what(), "MidtermBlocked(notLive)");
    EXPECT_STREQ(MidtermBlocked(Reason::desktopRequired, "Use the app.").what(),
                 "MidtermBlocked(desktopRequired: Use the app.)");
    EXPECT_STREQ(MidtermCodeRequired().what(), "MidtermCodeRequired");
}

} // namespace
} // namespace quorlan::test
