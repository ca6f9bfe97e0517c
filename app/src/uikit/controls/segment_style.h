#pragma once

#include "uikit/controls/box_shadow.h"

#include <QMargins>
#include <QRgb>
#include <vector>

namespace quorlan {

// How the segmented filter and its segments look. A variant is another
// instance.
struct SegmentStyle {
    double height;
    double paddingX;
    double radius;
    int labelWeight;
    int countWeight;
    QRgb text;
    QRgb hoverText;
    QRgb hoverFill;
    QRgb pressFill;
    QRgb selectedText;
    QRgb selectedFill;
    std::vector<BoxShadow> selectedShadow;
    QRgb count;
    QRgb selectedCount;
    // The track that holds the segments, below the filter's label.
    double trackRadius;
    QMargins trackPadding;
    int segmentSpacing;
    int labelSpacing;

    static const SegmentStyle &standard();
};

} // namespace quorlan
