/*
 * Covers the replies that report results for past papers and midterms, and the values derived from
 * a single question. The state decides how much of a reply is read: while it is SCORING only the
 * head counts and the rest keeps its defaults, whereas a COMPLETED reply must have a valid body.
 * Error cases start from one good document and damage a single place in it.
 */
#include "core/models/attempt_results.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

using test::expectRoundTrip;
using test::read;
using test::readError;

// The figures fit together: 3 questions are 2 answered plus 1 skipped, the 2 answered are 1
// correct plus 1 incorrect, and 1350 - 1290 gives the delta of 60. Question 2001 is the skipped
// one: its answer is null and is_correct is false.
constexpr const char *kCompleted = R"({
  "schema": 1, "attempt_id": 9124, "practice_test_id": 12, "state": "COMPLETED",
  "poll_after_ms": null, "score": 1350, "previous_score": 1290, "score_delta": 60,
  "completed_at": "2026-10-11T10:15:00.000Z",
  "totals": {"questions": 3, "answered": 2, "correct": 1, "incorrect": 1, "skipped": 1},
  "modules": [{"order": 1, "module_id": 301, "correct": 1, "total": 2},
              {"order": 2, "module_id": 302, "correct": 0, "total": 1}],
  "questions": [
    {"id": 1001, "module_id": 301, "order": 1, "student_answer": "B", "correct_answers": "B",
     "is_correct": true, "was_flagged": false},
    {"id": 1002, "module_id": 301, "order": 2, "student_answer": "7.6",
     "correct_answers": "7.5, 15/2", "is_correct": false, "was_flagged": true},
    {"id": 2001, "module_id": 302, "order": 1, "student_answer": null, "correct_answers": "C",
     "is_correct": false, "was_flagged": false}
  ],
  "content": {
    "301": {"content_hash": "sha256:aa", "questions": null},
    "302": {"content_hash": "sha256:bb", "questions": [
      {"id": 2001, "order": 1, "question_type": "READING", "is_math_input": false,
       "question_text": "<p>Which choice best states the main idea?</p>", "question_prompt": "",
       "question_image_key": null,
       "options": {"A": {"text": "a", "image_key": null}, "B": {"text": "b", "image_key": null},
                   "C": {"text": "c", "image_key": null}, "D": {"text": "d", "image_key": null}}}
    ]}
  },
  "media": []
})";

TEST(PastpaperResult, CompletedReplyRoundTrips) {
    const auto result = expectRoundTrip<PastpaperResult>(kCompleted);
    EXPECT_FALSE(result.pending());
    EXPECT_EQ(result.practiceTestId, 12);
    EXPECT_EQ(result.totals->skipped, 1);
    // JSON object keys are strings, so "302" has been turned into the integer 302 on reading.
    // Module 301 is present in the map as well, but its null questions become an empty optional
    // rather than an empty list.
    EXPECT_EQ(result.content.at(302).questions->size(), 1u);
    EXPECT_FALSE(result.content.at(301).questions);
    EXPECT_EQ(result.questions[1].correctAnswerList(), (std::vector<std::string>{"7.5", "15/2"}));
}

// totals, modules and content hold values of the wrong kind on purpose, and "m1" is not even an
// integer key. Reading any of them would raise an error, so success shows that a reply still being
// scored is cut off after its head.
TEST(PastpaperResult, PendingReplyReadsOnlyItsHead) {
    const auto result = read<PastpaperResult>(
        R"({"schema": 1, "attempt_id": 7, "state": "SCORING", "poll_after_ms": 2000,
            "totals": "not read", "modules": 5, "content": {"m1": 1}})");
    EXPECT_TRUE(result.pending());
    EXPECT_TRUE(result.modules.empty());
    EXPECT_TRUE(result.content.empty());
    EXPECT_FALSE(result.totals);
    EXPECT_FALSE(result.practiceTestId);
    // The unread parts are left out entirely, not written as null. That is why a reply with only
    // these four keys survives a round trip.
    EXPECT_EQ(result.toJson().dump(),
              R"({"schema":1,"attempt_id":7,"state":"SCORING","poll_after_ms":2000})");
    expectRoundTrip<PastpaperResult>(
        R"({"schema": 1, "attempt_id": 7, "state": "SCORING", "poll_after_ms": 2000})");
}

TEST(PastpaperResult, CompletedReplyFailures) {
    // pointer is a JSON Pointer to the value being replaced, and the error uses the reader's own
    // path style: /questions/2/is_correct comes back as $.questions[2].is_correct.
    struct Case {
        const char *pointer;
        Json value;
        const char *error;
    };
    // The first case shows that practice_test_id, which a pending reply may leave out, must be an
    // integer once the state is COMPLETED.
    const Case cases[] = {
        {"/practice_test_id", nullptr, "Expected an integer at $.practice_test_id, got null"},
        {"/questions/2/is_correct", "no", "Expected bool at $.questions[2].is_correct, got String"},
        {"/content/301/questions", 1, "Expected a JSON array at $.content.301.questions, got int"},
        {"/state", "FINISHED",
         R"(Unknown value "FINISHED" at $.state (expected one of NOT_STARTED, MODULE_1_ACTIVE, )"
         R"(MODULE_1_SUBMITTED, MODULE_2_ACTIVE, MODULE_2_SUBMITTED, SCORING, COMPLETED, ABANDONED))"},
    };
    for (const Case &c : cases) {
        // Parsed anew for each case so that only one fault is present; an earlier one left in
        // place could be reported instead.
        Json document = parseJson(kCompleted);
        document[Json::json_pointer(c.pointer)] = c.value;
        EXPECT_EQ(readError<PastpaperResult>(document.dump()), c.error) << c.pointer;
    }
    Json document = parseJson(kCompleted);
    // A missing key has its own message, different from the one for null, so the key must be
    // erased and not just overwritten.
    document.erase("totals");
    EXPECT_EQ(readError<PastpaperResult>(document.dump()), "Missing required key $.totals");
    document = parseJson(kCompleted);
    document["content"] = parseJson(R"({"m1": {"content_hash": "x", "questions": null}})");
    EXPECT_EQ(readError<PastpaperResult>(document.dump()),
              "Expected an integer key at $.content.m1");
}

TEST(QuestionResult, CorrectAnswerList) {
    struct Case {
        const char *text;
        std::vector<std::string> answers;
    };
    // The text is split at commas, each piece is trimmed and empty pieces are dropped. " 7.5 ,
    // 15/2,, " therefore gives two answers, and a text of nothing but commas and spaces gives
    // none.
    const Case cases[] = {
        {"B", {"B"}},
        {" 7.5 , 15/2,, ", {"7.5", "15/2"}},
        {" , ,,", {}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuestionResult{.correctAnswers = c.text}.correctAnswerList(), c.answers)
            << c.text;
}

TEST(QuestionResult, Outcome) {
    struct Case {
        bool isCorrect;
        std::optional<std::string> answer;
        QuestionOutcome outcome;
    };
    // is_correct is decisive on its own: the first case counts as correct although there is no
    // answer. Only when it is false does the answer matter, and then blank text such as three
    // spaces is skipped, just like a missing answer, and not incorrect.
    const Case cases[] = {
        {true, std::nullopt, QuestionOutcome::correct},
        {false, "C", QuestionOutcome::incorrect},
        {false, "   ", QuestionOutcome::skipped},
        {false, std::nullopt, QuestionOutcome::skipped},
    };
    for (const Case &c : cases) {
        const QuestionResult result{.studentAnswer = c.answer, .isCorrect = c.isCorrect};
        EXPECT_EQ(result.outcome(), c.outcome);
    }
}

TEST(MidtermResult, CompletedAndPending) {
    const auto completed = expectRoundTrip<MidtermResult>(R"({"schema": 1, "attempt_id": 5521,
        "state": "COMPLETED", "poll_after_ms": null, "score_only": false, "released": true,
        "mock_kind": "MIDTERM", "subject": "MATH", "scoring_scale": "SCALE_800",
        "total_score": 640, "score_ceiling": 800,
        "certificate": {"available": true, "code": "QX-1", "download_url": "/c/QX-1",
                        "rank": null, "cohort_size": null}})");
    EXPECT_EQ(completed.totalScore, 640);

    // The reply says released is true, but during scoring that key is not taken over. The fields
    // keep their cautious defaults, scoreOnly true and released false, so nothing is shown as
    // released before the result is complete.
    const auto scoring = read<MidtermResult>(
        R"({"schema": 1, "attempt_id": 5521, "state": "SCORING", "released": true})");
    EXPECT_TRUE(scoring.scoreOnly);
    EXPECT_FALSE(scoring.released);
    // poll_after_ms is written even though the reply had none, so the head always has the same
    // four keys.
    EXPECT_EQ(test::keysOf(scoring.toJson()), "schema,attempt_id,state,poll_after_ms");

    // A completed reply must name its scoring scale even when it is score-only and not yet
    // released.
    EXPECT_EQ(readError<MidtermResult>(R"({"schema": 1, "attempt_id": 1, "state": "COMPLETED",
        "score_only": true, "released": false, "mock_kind": "MIDTERM", "subject": "MATH"})"),
              "Missing required key $.scoring_scale");
}

} // namespace
} // namespace quorlan
