#pragma once

#include "exam/engine/session/exam_enums.h"

#include <string>

namespace quorlan {

// A transient message of a sitting. Only the fixed instances exist: one
// per kind, made by `of`.
struct ExamNotice {
    ExamNoticeKind kind = ExamNoticeKind::timeUp;
    std::string message{};

    static const ExamNotice &of(ExamNoticeKind kind);

    bool operator==(const ExamNotice &) const = default;
};

} // namespace quorlan
