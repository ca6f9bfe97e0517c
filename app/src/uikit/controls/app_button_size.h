#pragma once

#include <string>

namespace quorlan {

// Not in order of height: mini (32) is the smallest and comes last.
enum class AppButtonSize { small, medium, large, action, row, block, link, mini };

// The lengths of one size, in logical pixels.
struct ButtonMetrics {
    double height;
    double padding; // on each side
    double fontSize;
    double iconSize;
    double radius;
    int weight;
    double gap;
    // The busy spinner and the trailing icon are a little smaller than the
    // leading icon, and the trailing icon sits a little closer to the label.
    double spinnerSize;
    double trailingIconSize;
    double trailingGap;

    static const ButtonMetrics &of(AppButtonSize size);
};

// "AppButtonSize.small", ...
std::string toString(AppButtonSize size);

} // namespace quorlan
