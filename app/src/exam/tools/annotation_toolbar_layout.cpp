/*
 * Computes the toolbar's top-left corner, settling x and y separately.
 */
#include "exam/tools/annotation_toolbar_layout.h"

#include "exam/tools/annotation_toolbar_style.h"

#include <algorithm>

namespace quorlan::sitting {

namespace style = annotation_toolbar_style;

QPointF placeAnnotationToolbar(const ToolbarAnchor &anchor, QSizeF overlay, QSizeF toolbar) {
    const double edge = style::kEdgeMargin;
    // std::clamp needs a lower bound that is not above the upper one.
    const double maxX = std::max(edge, overlay.width() - toolbar.width() - edge);
    const double x = std::clamp(anchor.x - toolbar.width() / 2, edge, maxX);
    double y = anchor.top - toolbar.height() - style::kSelectionGap;
    // With top 40 and height 44, y is 40 - 44 - 10 = -14, so it goes below.
    if (y < edge)
        y = anchor.bottom + style::kSelectionGap;
    const double maxY = std::max(edge, overlay.height() - toolbar.height() - edge);
    return {x, std::clamp(y, edge, maxY)};
}

} // namespace quorlan::sitting
