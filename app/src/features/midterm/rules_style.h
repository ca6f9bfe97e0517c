#pragma once

#include <QRgb>

namespace quorlan {

// The look of the rules page: its width and the breakpoint where its cards
// and notes stand side by side, the tiles, the lists and the note boxes.
struct RulesStyle {
    struct Tone {
        QRgb fill;
        QRgb border;
        QRgb ink;
        char32_t icon;
    };

    int maxWidth = 896;
    int sidePadding = 32;
    int topPadding = 40;
    int bottomPadding = 48;
    int wideFrom = 768; // page width from which the groups stand side by side
    int cardGap = 20;
    int noteGap = 12;
    int sectionGap = 28;
    int tileGap = 12;
    int tileRowWidth = 448;
    int tileRowWidthWithPass = 672;
    int tilePadding = 16;
    double tileRadius = 12;
    int itemGap = 12;
    int itemMarkSize = 20;
    int itemMarkIconSize = 12;
    int notePadding = 16;
    double noteRadius = 12;

    Tone required;   // green marks and heading
    Tone prohibited; // red
    Tone timerNote;  // amber
    Tone offscreenNote;
    Tone passNote; // grey

    static const RulesStyle &standard();
};

} // namespace quorlan
