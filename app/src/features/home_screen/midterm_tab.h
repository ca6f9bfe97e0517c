#pragma once

#include "core/models/midterm_card_kind.h"

#include <QString>
#include <array>

namespace quorlan {

// The tabs over the midterm groups, in the order they are shown.
enum class MidtermTab { all, available, scheduled, past };

inline constexpr std::array kMidtermTabs{MidtermTab::all, MidtermTab::available,
                                         MidtermTab::scheduled, MidtermTab::past};

// "All", "Available now", "Scheduled", "Past".
QString midtermTabLabel(MidtermTab tab);

// Whether the group of cards of `kind` shows under `tab`: missed and past
// attempts share the past tab.
bool midtermTabShows(MidtermTab tab, MidtermCardKind kind);

} // namespace quorlan
