#pragma once

#include "exam/engine/store/answer_cell.h"
#include "exam/engine/store/journal_entry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace quorlan::test {

// The scripted work of a student on the first module of practice test 52:
// a typed answer, a choice and a flag in turn, each step changing what is
// stored so that each one is one journal entry. The crash child runs it and
// the parent checks the store against it.
namespace sitting_script {

constexpr std::int64_t kPaper = 52;
constexpr std::int64_t kModule = 301;
constexpr std::int64_t kChoice = 1001;
constexpr std::int64_t kTyped = 1002;
constexpr std::int64_t kFlagged = 1003;
constexpr std::int64_t kUserId = 42;

struct Step {
    JournalOp op = JournalOp::answer;
    std::int64_t qid = 0;
    std::optional<std::string> value{};

    bool operator==(const Step &) const = default;
};

// Step `index` (from 0). A typed answer is the round number, so it fits the
// five characters a typed answer may hold for 99999 rounds.
inline Step step(std::int64_t index) {
    const std::int64_t round = index / 3;
    switch (index % 3) {
    case 0:
        return {JournalOp::answer, kTyped, std::to_string(round + 1)};
    case 1:
        return {JournalOp::answer, kChoice, round % 2 == 0 ? "A" : "B"};
    default:
        return {round % 2 == 0 ? JournalOp::flag : JournalOp::unflag, kFlagged, std::nullopt};
    }
}

// The answer state after the first `count` steps.
inline std::map<std::int64_t, AnswerCell> stateAfter(std::int64_t count) {
    std::map<std::int64_t, AnswerCell> cells;
    for (std::int64_t index = 0; index < count; ++index) {
        const Step made = step(index);
        AnswerCell &cell = cells[made.qid];
        if (made.op == JournalOp::answer)
            cell.value = made.value;
        else
            cell.flagged = made.op == JournalOp::flag;
    }
    return cells;
}

} // namespace sitting_script
} // namespace quorlan::test
