#pragma once

#include "core/models/home_response.h"
#include "core/models/midterm_card_kind.h"

#include <vector>

namespace quorlan {

// The midterm rows by the card they are shown as; each list keeps the
// reply's order.
struct MidtermBuckets {
    std::vector<MidtermRow> available;
    std::vector<MidtermRow> scheduled;
    std::vector<MidtermRow> missed;
    std::vector<MidtermRow> past;
};

// The card kind of one row. Every row has exactly one.
MidtermCardKind midtermCardKind(const MidtermRow &row);

MidtermBuckets bucketMidterms(const std::vector<MidtermRow> &rows);

// Some row can change state at any moment: it waits for its start or for its
// code, or it is open and not yet begun.
bool hasLiveMidterm(const std::vector<MidtermRow> &rows);

} // namespace quorlan
