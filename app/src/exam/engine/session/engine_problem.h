#pragma once

#include "exam/engine/session/exam_enums.h"

#include <optional>
#include <string>

namespace quorlan {

// A lasting problem of a sitting. Not thrown: an engine publishes it as its
// current problem. No equality on purpose: raising the same problem again is
// a new problem and tells the listeners again.
struct EngineProblem {
    EngineProblemKind kind = EngineProblemKind::loadFailed;
    std::string message{};
    bool retryable = false;            // the sitting offers to try again
    std::optional<std::string> detail; // the underlying error's text

    // "EngineProblem(storageFailed: message — detail)"; the dash part only
    // with a detail.
    std::string toString() const;
};

} // namespace quorlan
