#pragma once

#include "core/clock/instant.h"
#include "core/models/home_response.h"
#include "features/library/library_view.h"

#include <QString>
#include <optional>

namespace quorlan {

// The texts of the library's cards, count and history, in US English.

// "12 papers", "1 paper", "0 papers"; "3 of 12 papers" while filtered.
QString paperCountText(int shown, int total);
// "Not started", "In progress", "Assigned again", "Completed".
QString statusBadgeText(PastpaperStatus status);
// The local calendar date, "Oct 5, 2024".
QString shortDateText(Instant instant);
// The score or "—", for the score block and the history rows.
QString scoreText(std::optional<std::int64_t> score);
// "History · 2 attempts", or none when the card shows no history link.
std::optional<QString> historyLinkText(const PastpaperCardState &state);
// The score block shows for completed and reassigned papers, and for a
// paper in progress that was finished before.
bool showsScore(const PastpaperCardState &state);
// "YOUR SCORE" for a completed paper, else "LAST SCORE".
QString scoreCaption(PastpaperStatus status);
// Title, subject, date and status, as a screen reader announces the card.
QString cardSemanticLabel(const PaperItem &item);

} // namespace quorlan
