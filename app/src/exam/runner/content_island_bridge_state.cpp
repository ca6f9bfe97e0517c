/*
 * Copies one question's answer, eliminated keys and flag out of the engine and turns such
 * snapshots into patch messages for the content page. Two snapshots are compared to get a partial
 * patch, or one is packed whole when everything must be restated. Nothing is remembered here, so
 * the caller has to keep the last snapshot it sent.
 */
#include "exam/runner/content_island_bridge_state.h"

#include <algorithm>

namespace quorlan::sitting {

BridgeQuestionState BridgeQuestionState::of(const ExamSession &engine, std::int64_t questionId) {
    BridgeQuestionState state;
    state.answer = engine.answerFor(questionId);
    const auto eliminated = engine.eliminatedFor(questionId);
    // A std::set is already in key order.
    state.eliminated.assign(eliminated.begin(), eliminated.end());
    state.flagged = engine.isFlagged(questionId);
    return state;
}

std::optional<island::StatePatchMessage>
statePatchBetween(std::int64_t questionId, const std::optional<BridgeQuestionState> &previous,
                  const BridgeQuestionState &next) {
    if (previous == next)
        return std::nullopt;
    std::optional<std::string> answer;
    // With an earlier state, going from "B" to no answer sends the empty text, because an absent
    // field means unchanged. Without one, an unanswered question simply leaves the field out.
    if (previous) {
        if (previous->answer != next.answer)
            answer = next.answer.value_or(std::string{});
    } else {
        answer = next.answer;
    }
    std::optional<std::vector<std::string>> eliminated;
    if (!previous || previous->eliminated != next.eliminated)
        eliminated = next.eliminated;
    std::optional<bool> flagged;
    if (!previous || previous->flagged != next.flagged)
        flagged = next.flagged;
    return island::StatePatchMessage{questionId, std::move(answer), std::move(eliminated), flagged};
}

island::StatePatchMessage fullStatePatch(std::int64_t questionId,
                                         const BridgeQuestionState &state) {
    return island::StatePatchMessage{questionId, state.answer.value_or(std::string{}),
                                     state.eliminated, state.flagged};
}

} // namespace quorlan::sitting
