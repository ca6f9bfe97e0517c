/*
 * Defines the button tones and the set of colours that each one stands for.
 */
#pragma once

#include "uikit/controls/box_shadow.h"

#include <QRgb>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {

// The order is the index into the tables behind of() and toString.
enum class AppButtonTone { primary, secondary, soft, line, amber, resit, danger, dangerOutline };

// The colours of one tone.
struct ToneColours {
    QRgb fill;
    QRgb hoverFill;
    QRgb pressedFill;
    QRgb text;
    std::optional<QRgb> border;
    // Replaces border while hovered; when empty, border is kept.
    std::optional<QRgb> hoverBorder;
    std::vector<BoxShadow> shadows;

    static const ToneColours &of(AppButtonTone tone);
};

// "AppButtonTone.primary", ...
std::string toString(AppButtonTone tone);

} // namespace quorlan
