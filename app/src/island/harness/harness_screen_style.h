/*
 * Default colours, sizes and text styles, gathered as member initialisers so that a
 * default-constructed value is a complete look, and one shared instance serves callers that pass
 * no style of their own.
 */
#pragma once

#include "uikit/theme/app_palette.h"
#include "uikit/theme/text_style.h"

#include <QRgb>

namespace quorlan::island {

// The look of the harness screen, in one place.
struct HarnessScreenStyle {
    QRgb background = palette::kWhite;
    QRgb divider = palette::kHairline;
    QRgb good = 0xFF15803D;
    QRgb bad = palette::kError;
    QRgb selectionFrame = 0xFFFACC15;
    // QRgb puts alpha in the top byte: 0xD9 is 217 of 255, about 85% opaque.
    QRgb overlayBox = 0xD92A68C0; // slightly translucent blue
    QRgb failureCover = 0xF2FFFFFF;
    double sidePanelWidth = 380;
    double sidePanelMargin = 16;
    double toolbarGap = 8;
    double toolbarPadding = 10;
    double overlayInset = 12;
    double selectionAbove = 40;
    double headingSpaceAbove = 18;
    double headingSpaceBelow = 6;
    int logLines = 30;
    TextStyle title{.size = 15, .weight = 700};
    TextStyle body{.size = 13, .weight = 400, .height = 1.4};
    // Copied from body during construction, so body must stay declared above; changing body on an
    // existing object leaves this style as it was.
    TextStyle status = body.withWeight(600);
    TextStyle grey = body.withColour(palette::kMuted);
    TextStyle heading{.size = 14, .weight = 700};
    TextStyle overlay{.size = 12, .weight = 500, .colour = palette::kWhite};
    TextStyle failure{.size = 15, .weight = 600, .colour = palette::kError};
    TextStyle log{.size = 11, .weight = 400, .height = 1.35, .colour = palette::kMuted};

    // Built on first use and kept until the program ends, so HarnessScreen can hold a reference to
    // it.
    static const HarnessScreenStyle &standard() {
        static const HarnessScreenStyle style;
        return style;
    }
};

} // namespace quorlan::island
