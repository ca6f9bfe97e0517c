#pragma once

#include "exam/engine/session/exam_session.h"
#include "island_messages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlan::sitting {

// What the content page shows of one question's answer state. Eliminated
// keys are kept sorted, so two states compare equal exactly when the page
// would show the same thing.
struct BridgeQuestionState {
    std::optional<std::string> answer;
    std::vector<std::string> eliminated;
    bool flagged = false;

    // The engine's state of the question now.
    static BridgeQuestionState of(const ExamSession &engine, std::int64_t questionId);

    bool operator==(const BridgeQuestionState &) const = default;
};

// The patch that brings a page that was told `previous` (none: nothing yet)
// to `next`, carrying only the fields that changed; none when nothing did.
// A cleared answer travels as the empty text, which the page reads as none.
std::optional<island::StatePatchMessage>
statePatchBetween(std::int64_t questionId, const std::optional<BridgeQuestionState> &previous,
                  const BridgeQuestionState &next);

// A patch carrying every field, sent after a change the page asked for so
// that the page ends up with the engine's answer, whatever it had painted.
island::StatePatchMessage fullStatePatch(std::int64_t questionId, const BridgeQuestionState &state);

} // namespace quorlan::sitting
