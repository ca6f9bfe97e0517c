#pragma once

#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/diagnostics/event_log.h"

#include <qcoro/qcorotask.h>
#include <utility>

namespace quorlan {

// Lets work a home page started (a refresh, a sitting, an update check) run
// on without anyone awaiting it; a failure it did not handle itself goes to
// the event log, when there is one, and nowhere else.
template <typename T> void runFromHome(EventLog *log, QCoro::Task<T> task) {
    startDetached(std::move(task), [log](std::exception_ptr failure) {
        if (log)
            log->add("home", describeFailure(failure));
    });
}

} // namespace quorlan
