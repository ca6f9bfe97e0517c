#pragma once

#include <QPointF>
#include <QSizeF>

namespace quorlan::sitting {

// Where the annotation toolbar goes in an overlay: centred over the
// selection and 10 above it, or 10 under it when there is no room above,
// kept 8 inside the overlay's edges (at 8 when the overlay is too small).
struct ToolbarAnchor {
    double x = 0;      // the selection's horizontal centre
    double top = 0;    // its top edge
    double bottom = 0; // its bottom edge

    bool operator==(const ToolbarAnchor &) const = default;
};

QPointF placeAnnotationToolbar(const ToolbarAnchor &anchor, QSizeF overlay, QSizeF toolbar);

} // namespace quorlan::sitting
