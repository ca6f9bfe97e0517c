/*
 * Turns an exit record into one line of text: the reason by its enumerator name, then the optional
 * flag as null, true or false.
 */
#include "exam/runner/runner_screen_exit.h"

namespace quorlan::sitting {

namespace {

QString reasonName(ExamDoneReason reason) {
    switch (reason) {
    case ExamDoneReason::submitted:
        return QStringLiteral("submitted");
    case ExamDoneReason::terminated:
        return QStringLiteral("terminated");
    case ExamDoneReason::savedAndExited:
        return QStringLiteral("savedAndExited");
    }
    // Reached when the value matches none of the cases, so the text still has a reason part.
    return QStringLiteral("?");
}

} // namespace

QString RunnerExit::text() const {
    const QString paused = !pausedOnServer   ? QStringLiteral("null")
                           : *pausedOnServer ? QStringLiteral("true")
                                             : QStringLiteral("false");
    return QStringLiteral("RunnerExit(%1, pausedOnServer: %2)").arg(reasonName(reason), paused);
}

} // namespace quorlan::sitting
