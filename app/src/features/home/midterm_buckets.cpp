/*
 * Assigns each midterm row to one card from its flags and tells whether the home reply is worth
 * polling. The first test that matches decides, so the order of the tests is part of the rule.
 */
#include "features/home/midterm_buckets.h"

#include <algorithm>

namespace quorlan {

MidtermCardKind midtermCardKind(const MidtermRow &row) {
    // An open resit outranks submission: a submitted row with resitOpen is available, without it
    // past.
    if (row.resitOpen || (!row.submitted && (row.started() || row.isOpen)))
        return MidtermCardKind::available;
    if (row.submitted)
        return MidtermCardKind::past;
    if (row.isBeforeStart || row.awaitingCode)
        return MidtermCardKind::scheduled;
    return MidtermCardKind::missed;
}

MidtermBuckets bucketMidterms(const std::vector<MidtermRow> &rows) {
    MidtermBuckets buckets;
    for (const MidtermRow &row : rows) {
        switch (midtermCardKind(row)) {
        case MidtermCardKind::available:
            buckets.available.push_back(row);
            break;
        case MidtermCardKind::scheduled:
            buckets.scheduled.push_back(row);
            break;
        case MidtermCardKind::missed:
            buckets.missed.push_back(row);
            break;
        case MidtermCardKind::past:
            buckets.past.push_back(row);
            break;
        }
    }
    return buckets;
}

bool hasLiveMidterm(const std::vector<MidtermRow> &rows) {
    return std::any_of(rows.begin(), rows.end(), [](const MidtermRow &row) {
        // A submitted row is not live even when an open resit makes its card available. A begun,
        // open one fails the state test below.
        if (row.submitted)
            return false;
        if (row.isBeforeStart || row.awaitingCode)
            return true;
        return row.isOpen && row.state == "NOT_STARTED";
    });
}

} // namespace quorlan
