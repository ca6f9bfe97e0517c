/*
 * Builds small, fixed results that a test can take whole or alter in one place. twoModuleResult
 * joins the other helpers' values into one PastpaperResult, tied together by ids and keys: with
 * content included, each result's id is found among its module's questions, and each picture key
 * has a MediaRef of the same key. Calls return fresh values, so a change in one test does not
 * reach another. Content is keyed by module id and hashed by hashOf, so a test can work out the
 * expected hash from the id alone.
 */
#pragma once

// Results of finished practice tests as the review is given them.
#include "core/models/attempt_results.h"
#include "core/models/home_response.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlan::sitting::test {

// Only option B can carry a picture; option A is plain text in each question made here.
inline Question reviewQuestion(std::int64_t id, std::int64_t order, std::string type = "READING",
                               std::optional<std::string> imageKey = std::nullopt,
                               std::optional<std::string> optionImage = std::nullopt) {
    Question question;
    question.id = id;
    question.order = order;
    question.questionType = std::move(type);
    question.questionText = "<p>Question " + std::to_string(id) + "</p>";
    question.questionImageKey = std::move(imageKey);
    OrderedMap<std::string, QuestionOption> options;
    options.insertOrAssign("A", QuestionOption{"First", std::nullopt});
    options.insertOrAssign("B", QuestionOption{"Second", std::move(optionImage)});
    question.options = std::move(options);
    return question;
}

// The right answer is fixed to "A", and correct is stored as given without comparing it with
// answer, so the caller has to keep the two in step.
inline QuestionResult reviewResult(std::int64_t id, std::int64_t moduleId, std::int64_t order,
                                   std::optional<std::string> answer, bool correct) {
    QuestionResult result;
    result.id = id;
    result.moduleId = moduleId;
    result.order = order;
    result.studentAnswer = std::move(answer);
    result.correctAnswers = "A";
    result.isCorrect = correct;
    return result;
}

inline MediaRef reviewRef(const std::string &key) {
    return MediaRef{key, "https://cdn.example.test/" + key, {}};
}

// Pads the id with zeros on the left to 64 characters after the prefix: for 10, that is 62 zeros
// and then "10". Different module ids therefore give different hashes.
inline std::string hashOf(std::int64_t moduleId) {
    const std::string digits = std::to_string(moduleId);
    return "sha256:" + std::string(64 - digits.size(), '0') + digits;
}

// Two modules: module 10 (order 1) holds questions 101 and 102, module 20
// (order 2) holds 201 and 202. 101 is right, 102 wrong, 201 unanswered
// (scored wrong), 202 right. 101 has a picture, 201 an option picture and
// 202 a picture of a type no page shows.
inline PastpaperResult twoModuleResult(bool withContent = true) {
    PastpaperResult result;
    result.attemptId = 77;
    result.state = AttemptState::completed;
    result.modules = {ModuleScore{1, 10, 1, 2}, ModuleScore{2, 20, 1, 2}};
    // Out of order on purpose: the review sorts them.
    result.questions = {
        reviewResult(202, 20, 2, "A", true),
        reviewResult(101, 10, 1, "A", true),
        reviewResult(201, 20, 1, std::nullopt, false),
        reviewResult(102, 10, 2, "B", false),
    };
    // Without content, the entries still go into the map with their hash and no questions, so a
    // plan knows which hashes to ask a loader for.
    ResultContent first{hashOf(10), std::nullopt};
    ResultContent second{hashOf(20), std::nullopt};
    if (withContent) {
        first.questions = std::vector<Question>{reviewQuestion(101, 1, "READING", "m/101.png"),
                                                reviewQuestion(102, 2)};
        second.questions =
            std::vector<Question>{reviewQuestion(201, 1, "READING", std::nullopt, "m/201b.jpg"),
                                  reviewQuestion(202, 2, "READING", "m/202.bmp")};
    }
    result.content.insertOrAssign(10, first);
    result.content.insertOrAssign(20, second);
    // The order differs from that of the questions, and "m/other.png" belongs to none of them, so
    // code has to match pictures by key and not by position.
    result.media = {reviewRef("m/202.bmp"), reviewRef("m/101.png"), reviewRef("m/201b.jpg"),
                    reviewRef("m/other.png")};
    return result;
}

inline PastpaperRow reviewPaper(std::string subject) {
    PastpaperRow row;
    row.id = 5;
    row.title = "March 2025";
    row.subject = std::move(subject);
    return row;
}

} // namespace quorlan::sitting::test
