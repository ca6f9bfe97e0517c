#pragma once

#include "uikit/theme/lucide_icon.h"

#include <QRgb>
#include <string>

namespace quorlan {

enum class NoticeTone { info, warning, danger, offline };

// The colours and default icon of one tone.
struct NoticeColours {
    QRgb background;
    QRgb border;
    QRgb foreground;
    LucideIcon icon;

    static const NoticeColours &of(NoticeTone tone);
};

// "NoticeTone.info", ...
std::string toString(NoticeTone tone);

} // namespace quorlan
