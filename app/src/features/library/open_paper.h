#pragma once

#include "core/models/home_response.h"
#include "features/library/library_view.h"

class QWidget;

namespace quorlan {

struct AppServices;

// The action a card of this (normalised) status offers.
PaperAction paperActionFor(PastpaperStatus status);

// Runs a paper card's action: a new, in-progress or reassigned paper goes to
// the exam launcher with the row (which decides whether to start, resume or
// re-sit); a completed one opens the result of its last attempt, and does
// nothing without one. The route runs on; a failure goes to the event log.
void openPaper(AppServices &services, QWidget *context, const PastpaperRow &row,
               const PastpaperCardState &state);

} // namespace quorlan
