#pragma once

#include "uikit/theme/text_style.h"

namespace quorlan {

// The sixteen named text styles of the application. Each is derived from one
// base (ink colour, no spacing, line height 1.5), built once on first use,
// and cannot be changed; callers copy one with a property changed instead.
class AppText {
public:
    AppText() = delete;

    static const TextStyle &body();
    static const TextStyle &caption();
    static const TextStyle &bodyMuted();
    static const TextStyle &title();
    static const TextStyle &button();
    static const TextStyle &filterLabel();
    static const TextStyle &badge();
    static const TextStyle &small();
    static const TextStyle &groupLabel();
    static const TextStyle &eyebrow();
    static const TextStyle &heading();
    static const TextStyle &dialogTitle();
    static const TextStyle &score();
    static const TextStyle &cardTitle();
    static const TextStyle &scoreSuffix();
    static const TextStyle &scoreLarge();

    // The ambient style of the whole application.
    static const TextStyle &defaultStyle();
};

} // namespace quorlan
