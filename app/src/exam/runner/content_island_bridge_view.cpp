/*
 * Makes altered copies of the page's view settings and works out which fields differ between two
 * sets, leaving both sets as they were.
 */
#include "exam/runner/content_island_bridge_view.h"

namespace quorlan::sitting {

namespace {

// An absent result stands for a field that stays as it was. The comparison is exact: zoom going
// from 1.0 to 1.25 yields 1.25, while an equal split yields nothing.
template <typename T> std::optional<T> changed(const T &previous, const T &next) {
    if (previous == next)
        return std::nullopt;
    return next;
}

} // namespace

BridgeView BridgeView::withSplit(double value) const {
    BridgeView copy = *this;
    copy.split = value;
    return copy;
}

BridgeView BridgeView::withEliminatorOn(bool value) const {
    BridgeView copy = *this;
    copy.eliminatorOn = value;
    return copy;
}

std::optional<island::ViewSetMessage> viewSetBetween(const BridgeView &previous,
                                                     const BridgeView &next) {
    if (previous == next)
        return std::nullopt;
    return island::ViewSetMessage{changed(previous.zoom, next.zoom),
                                  changed(previous.split, next.split),
                                  changed(previous.highlighterOn, next.highlighterOn),
                                  changed(previous.eliminatorOn, next.eliminatorOn),
                                  changed(previous.inputLocked, next.inputLocked),
                                  changed(previous.calcReservePx, next.calcReservePx)};
}

} // namespace quorlan::sitting
