#pragma once

#include "exam/engine/session/exam_enums.h"

#include <QString>
#include <optional>

namespace quorlan::sitting {

// How a sitting ended, as the runner tells its owner. `pausedOnServer` is
// set only by save and exit: true when the server paused the attempt, false
// when it was saved on this computer only.
struct RunnerExit {
    ExamDoneReason reason = ExamDoneReason::submitted;
    std::optional<bool> pausedOnServer = std::nullopt;

    bool operator==(const RunnerExit &) const = default;
    // "RunnerExit(savedAndExited, pausedOnServer: true)".
    QString text() const;
};

} // namespace quorlan::sitting
