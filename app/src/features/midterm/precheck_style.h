#pragma once

#include "features/midterm/precheck_rows.h"

#include <QRgb>

namespace quorlan {

// The look of the pre-check list: each row's round mark (an icon on a pale
// disc in the state's colour), its texts and the lines between rows.
struct PrecheckStyle {
    struct Mark {
        char32_t icon;
        QRgb ink;
        QRgb ground;
    };

    int markSize = 28;
    int markIconSize = 16;
    int rowPaddingY = 14;
    int markGap = 14;
    int titleHintGap = 2;
    QRgb divider = 0xFFE2E8F0;
    int listTopGap = 24;
    int errorGap = 16;
    int buttonGap = 24;
    int linkGap = 8;
    int cardWidth = 560;

    Mark ok;
    Mark fix;
    Mark warn;

    const Mark &mark(PrecheckRowState state) const;
    static const PrecheckStyle &standard();
};

} // namespace quorlan
