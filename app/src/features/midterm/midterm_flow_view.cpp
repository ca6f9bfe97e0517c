/*
 * Supplies the key by which MidtermFlow decides whether a page can stay.
 */
#include "features/midterm/midterm_flow_view.h"

namespace quorlan {

std::string_view midtermViewKey(MidtermView view) {
    if (view == MidtermView::offlineWaiting)
        return toWire(MidtermView::transition);
    return toWire(view);
}

} // namespace quorlan
