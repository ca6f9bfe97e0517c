#pragma once

#include <optional>
#include <string>

namespace quorlan {

// The stored answer and flag of one question.
struct AnswerCell {
    std::optional<std::string> value{}; // none when cleared or never answered
    bool flagged = false;

    bool operator==(const AnswerCell &) const = default;
};

} // namespace quorlan
