/*
 * Describes the replies a client gets while it polls for the result of an attempt, in one form for
 * practice tests and one for midterms. Each record names its JSON keys in a constexpr tuple, and
 * the shared reader and writer work from that tuple. The two reply types hold three such tuples:
 * the state alone, the short pending list and the full list. Their fromJson reads the state first
 * and then one of the other two, and toJson makes the same choice from the current state.
 */
#pragma once

#include "core/models/attempt_lite.h"
#include "core/models/exam_bundle.h"
#include "core/models/home_response.h"
#include "core/models/wire_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {

// Counts over all questions of an attempt.
struct ResultTotals {
    // These counts are taken from the reply as sent. They are not worked out from the
    // QuestionResult list, whose outcome() is a separate computation.
    std::int64_t questions = 0;
    std::int64_t answered = 0;
    std::int64_t correct = 0;
    std::int64_t incorrect = 0;
    std::int64_t skipped = 0;

    // The tuple has to stand below the members: the initialiser of a static member sees only names
    // declared above it. A new member needs an entry here as well, or it is neither read nor
    // written.
    static constexpr auto fields = std::tuple{
        field("questions", &ResultTotals::questions), field("answered", &ResultTotals::answered),
        field("correct", &ResultTotals::correct),     field("incorrect", &ResultTotals::incorrect),
        field("skipped", &ResultTotals::skipped),
    };
    static ResultTotals fromJson(const JsonReader &r) { return readRecord<ResultTotals>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

struct ModuleScore {
    std::int64_t order = 0;
    // The same kind of id as the keys of PastpaperResult::content, so it leads from a score to the
    // module's questions.
    std::int64_t moduleId = 0;
    std::int64_t correct = 0;
    std::int64_t total = 0;

    static constexpr auto fields = std::tuple{
        field("order", &ModuleScore::order),
        field("module_id", &ModuleScore::moduleId),
        field("correct", &ModuleScore::correct),
        field("total", &ModuleScore::total),
    };
    static ModuleScore fromJson(const JsonReader &r) { return readRecord<ModuleScore>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Derived on demand by QuestionResult::outcome(). It has no key in any tuple here, so it never
// travels in the JSON.
enum class QuestionOutcome { correct, incorrect, skipped };

struct QuestionResult {
    std::int64_t id = 0;
    std::int64_t moduleId = 0;
    std::int64_t order = 0;
    // Empty when no answer came. outcome() treats that the same as "" or "  ": all three count as
    // skipped unless isCorrect is set.
    std::optional<std::string> studentAnswer{};
    std::string correctAnswers{}; // accepted answers separated by ","
    // Checked first by outcome(), so a question marked correct counts as correct even when
    // studentAnswer is empty.
    bool isCorrect = false;
    bool wasFlagged = false;

    // The accepted answers, trimmed, empty ones dropped, in order.
    std::vector<std::string> correctAnswerList() const;
    // Correct when scored so; else incorrect when an answer of more than
    // blanks was given; else skipped.
    QuestionOutcome outcome() const;

    static constexpr auto fields = std::tuple{
        field("id", &QuestionResult::id),
        field("module_id", &QuestionResult::moduleId),
        field("order", &QuestionResult::order),
        field("student_answer", &QuestionResult::studentAnswer),
        field("correct_answers", &QuestionResult::correctAnswers),
        field("is_correct", &QuestionResult::isCorrect),
        field("was_flagged", &QuestionResult::wasFlagged),
    };
    static QuestionResult fromJson(const JsonReader &r) { return readRecord<QuestionResult>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// The question content of one module for review. No questions when the
// caller already holds the content of this hash.
struct ResultContent {
    // Tells the caller which held content to use when questions is empty.
    std::string contentHash{};
    // An empty optional means the questions were not included, which differs from a present list
    // with no entries.
    std::optional<std::vector<Question>> questions{};

    static constexpr auto fields = std::tuple{
        field("content_hash", &ResultContent::contentHash),
        field("questions", &ResultContent::questions),
    };
    static ResultContent fromJson(const JsonReader &r) { return readRecord<ResultContent>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Reply of the practice-test result poll. Only a COMPLETED reply carries the
// result; any other reads schema, attempt id, state and poll hint alone.
struct PastpaperResult {
    std::int64_t schema = 0;
    std::int64_t attemptId = 0;
    // Optional in memory although the full list marks its key as required, because a pending reply
    // is read without that key. Code that uses it should check pending() first.
    std::optional<std::int64_t> practiceTestId{}; // required when completed
    // The default is not completed, so a freshly made result is pending and toJson writes just its
    // four pending keys, whatever else has been set.
    AttemptState state = AttemptState::scoring;
    std::optional<std::int64_t> pollAfterMs{};
    std::optional<std::int64_t> score{};
    std::optional<std::int64_t> previousScore{};
    // Empty means no difference was given; a present 0 means the score did not change.
    std::optional<std::int64_t> scoreDelta{};
    std::optional<Instant> completedAt{};
    std::optional<ResultTotals> totals{}; // required when completed
    std::vector<ModuleScore> modules{};
    std::vector<QuestionResult> questions{};
    OrderedMap<std::int64_t, ResultContent> content{}; // by module id
    std::vector<MediaRef> media{};

    // Compares with completed rather than with scoring, so any other state also takes the short
    // key list.
    bool pending() const { return state != AttemptState::completed; }

    // In write order; a completed reply is read in the same order.
    static constexpr auto fields = std::tuple{
        field("schema", &PastpaperResult::schema),
        field("attempt_id", &PastpaperResult::attemptId),
        field("practice_test_id", &PastpaperResult::practiceTestId, kRequiredKey),
        field("state", &PastpaperResult::state),
        field("poll_after_ms", &PastpaperResult::pollAfterMs),
        field("score", &PastpaperResult::score),
        field("previous_score", &PastpaperResult::previousScore),
        field("score_delta", &PastpaperResult::scoreDelta),
        field("completed_at", &PastpaperResult::completedAt),
        field("totals", &PastpaperResult::totals, kRequiredKey),
        field("modules", &PastpaperResult::modules),
        field("questions", &PastpaperResult::questions),
        field("content", &PastpaperResult::content),
        field("media", &PastpaperResult::media),
    };
    // Lets readResult learn the state before it commits to a longer list. The same key appears
    // again in both longer lists, as writing uses just one of those.
    static constexpr auto kStateField = std::tuple{field("state", &PastpaperResult::state)};
    // Used in place of the full list, not in addition to it. A key that both kinds of reply carry
    // must therefore be in both tuples.
    static constexpr auto kPendingFields = std::tuple{
        field("schema", &PastpaperResult::schema),
        field("attempt_id", &PastpaperResult::attemptId),
        field("state", &PastpaperResult::state),
        field("poll_after_ms", &PastpaperResult::pollAfterMs),
    };
    // Defined out of line because the choice of keys depends on the state; a plain readRecord
    // would apply the full list, required keys included, to a pending reply.
    static PastpaperResult fromJson(const JsonReader &r);
    Json toJson(WriteMode mode = WriteMode::wire) const;
};

// Reply of the midterm result poll; like PastpaperResult, only a COMPLETED
// reply carries the result.
struct MidtermResult {
    std::int64_t schema = 0;
    std::int64_t attemptId = 0;
    // As in PastpaperResult, the default makes a new object pending until a state is read or set.
    AttemptState state = AttemptState::scoring;
    std::optional<std::int64_t> pollAfterMs{};
    // Neither this key nor "released" is in kPendingFields, so a pending reply leaves both at
    // their defaults.
    bool scoreOnly = true;                     // true while not completed
    bool released = false;                     // false while not completed
    std::optional<std::string> mockKind{};     // required when completed
    std::optional<std::string> subject{};      // required when completed
    std::optional<std::string> scoringScale{}; // required when completed
    // Optional, so a completed result without a total can be told apart from a total of 0.
    std::optional<std::int64_t> totalScore{};
    std::optional<std::int64_t> scoreCeiling{};
    std::optional<MidtermCertificate> certificate{};

    bool pending() const { return state != AttemptState::completed; }

    static constexpr auto fields = std::tuple{
        field("schema", &MidtermResult::schema),
        field("attempt_id", &MidtermResult::attemptId),
        field("state", &MidtermResult::state),
        field("poll_after_ms", &MidtermResult::pollAfterMs),
        field("score_only", &MidtermResult::scoreOnly),
        field("released", &MidtermResult::released),
        field("mock_kind", &MidtermResult::mockKind, kRequiredKey),
        field("subject", &MidtermResult::subject, kRequiredKey),
        field("scoring_scale", &MidtermResult::scoringScale, kRequiredKey),
        field("total_score", &MidtermResult::totalScore),
        field("score_ceiling", &MidtermResult::scoreCeiling),
        field("certificate", &MidtermResult::certificate),
    };
    // Must point at the member that pending() tests, since readResult calls pending() right after
    // reading this tuple.
    static constexpr auto kStateField = std::tuple{field("state", &MidtermResult::state)};
    // With a state of scoring and totalScore set to 50, toJson writes these four keys and leaves
    // the 50 out.
    static constexpr auto kPendingFields = std::tuple{
        field("schema", &MidtermResult::schema),
        field("attempt_id", &MidtermResult::attemptId),
        field("state", &MidtermResult::state),
        field("poll_after_ms", &MidtermResult::pollAfterMs),
    };
    static MidtermResult fromJson(const JsonReader &r);
    Json toJson(WriteMode mode = WriteMode::wire) const;
};

} // namespace quorlan
