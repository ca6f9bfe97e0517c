/*
 * Maps each notice kind to its fixed user-facing text and returns a reference to the one shared
 * entry for it.
 */
#include "exam/engine/session/exam_notice.h"

#include <array>
#include <stdexcept>

namespace quorlan {

const ExamNotice &ExamNotice::of(ExamNoticeKind kind) {
    // Built on the first call and kept until the program exits, so a returned reference stays
    // valid for listeners that hold on to it.
    static const std::array<ExamNotice, 8> notices{{
        {ExamNoticeKind::pauseNeedsConnection, "Pause needs a connection — your answers are safe."},
        {ExamNoticeKind::reportSent, "Thanks — your report was sent."},
        {ExamNoticeKind::reportDeduped, "You already reported this question. Thanks!"},
        {ExamNoticeKind::reportQueued,
         "Your report is saved and will be sent when you are online."},
        {ExamNoticeKind::reconnecting, "Reconnecting — answers saved on this computer."},
        {ExamNoticeKind::reconnected, "Back online."},
        {ExamNoticeKind::savedOffline,
         "Your answers are saved on this computer and will be sent when you're online."},
        {ExamNoticeKind::timeUp, "Time's up for this module."},
    }};
    for (const auto &notice : notices) {
        if (notice.kind == kind)
            return notice;
    }
    // Reached when an enumerator has no row: a new kind needs a row here and a larger array size.
    throw std::logic_error("ExamNotice: kind outside its table");
}

} // namespace quorlan
