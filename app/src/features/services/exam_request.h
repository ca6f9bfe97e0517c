#pragma once

#include "core/models/attempt_lite.h"
#include "core/models/attempt_results.h"
#include "core/models/home_response.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace quorlan {

// Opens or resumes a practice test from its library card.
struct PastpaperExamRequest {
    PastpaperRow paper;
};

// Starts, resumes or re-sits a midterm from its card.
struct MidtermExamRequest {
    MidtermRow row;

    // Not a re-sit, not handed in, and an attempt that has started.
    bool resume() const;
};

// Opens the review of a finished practice test, at a question when given.
struct ReviewExamRequest {
    PastpaperResult result;
    std::optional<PastpaperRow> paper;
    std::optional<std::string> question;
};

// What a card asks the exam launcher to open.
using ExamRequest = std::variant<PastpaperExamRequest, MidtermExamRequest, ReviewExamRequest>;

// The one-line account of a request that the event log keeps.
std::string describe(const ExamRequest &request);

// What a sitting's route answers when the sitting ends.
struct ExamOutcome {
    AttemptKind kind = AttemptKind::pastpaper;
    // None when the sitting had no attempt.
    std::optional<std::int64_t> attemptId;
    // The sitting reached its end rather than being left.
    bool finished = false;
};

} // namespace quorlan
