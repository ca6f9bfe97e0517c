/*
 * Turns a card's normalised status into an action and runs it as a detached route through one of
 * two optional hooks in the services. The status picks the action, the action picks the hook, and
 * a hook that is not set makes the call do nothing. Both routes report failures through the same
 * kind of handler.
 */
#include "features/library/open_paper.h"

#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/diagnostics/event_log.h"
#include "features/services/app_services.h"

#include <QPointer>
#include <QWidget>
#include <string>

namespace quorlan {

namespace {

// The handler captures the raw log pointer, so the log has to outlive the routes started with it;
// a null log drops the failure.
FailureHandler logTo(EventLog *log) {
    return [log](std::exception_ptr failure) {
        if (log)
            log->add("library", "paper action failed: " + describeFailure(failure));
    };
}

} // namespace

PaperAction paperActionFor(PastpaperStatus status) {
    switch (status) {
    case PastpaperStatus::newPaper:
        return PaperAction::start;
    case PastpaperStatus::progress:
        return PaperAction::resume;
    case PastpaperStatus::reopened:
        return PaperAction::startAgain;
    case PastpaperStatus::completed:
        return PaperAction::seeScore;
    }
    return PaperAction::start;
}

void openPaper(AppServices &services, QWidget *context, const PastpaperRow &row,
               const PastpaperCardState &state) {
    if (paperActionFor(state.status) == PaperAction::seeScore) {
        if (!state.lastAttemptId || !services.openPastpaperResult)
            return;
        startDetached(services.openPastpaperResult(context, *state.lastAttemptId, row),
                      logTo(services.log));
        return;
    }
    if (!services.launchExam)
        return;
    startDetached(services.launchExam(context, PastpaperExamRequest{row}), logTo(services.log));
}

} // namespace quorlan
