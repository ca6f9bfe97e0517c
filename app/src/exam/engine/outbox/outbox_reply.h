#pragma once

#include "core/models/attempt_lite.h"
#include "core/models/exam_outcomes.h"
#include "core/models/question_report.h"

#include <optional>
#include <variant>

namespace quorlan {

// The backend's answer to one sent row, by the row's kind: start
// (AttemptEnvelope), sync (WriteOutcome), submit (SubmitOutcome), offscreen
// (OffscreenOutcome), report (QuestionReportResponse); an annotation write
// answers nothing and counts as true.
using OutboxReply = std::variant<AttemptEnvelope, WriteOutcome, SubmitOutcome, OffscreenOutcome,
                                 QuestionReportResponse, bool>;

// What the store keeps of a reply: the attempt it carried, and whether the
// write was applied (only syncs and submits say so).
struct ReplyFacts {
    std::optional<AttemptLite> attempt;
    bool applied = false;
};

ReplyFacts replyFacts(const OutboxReply &reply);

} // namespace quorlan
