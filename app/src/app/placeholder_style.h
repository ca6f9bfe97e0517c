#pragma once

namespace quorlan {

// The lengths of the stand-in pages.
struct PlaceholderStyle {
    int columnWidth = 360;
    int spacing = 12;

    static const PlaceholderStyle &standard() {
        static const PlaceholderStyle style;
        return style;
    }
};

} // namespace quorlan
