/*
 * Looks up the lengths and the printed name of a button size in two constant tables, both indexed
 * by the enum's value.
 */
#include "uikit/controls/app_button_size.h"

#include <array>

namespace quorlan {

const ButtonMetrics &ButtonMetrics::of(AppButtonSize size) {
    // Rows follow the order of AppButtonSize and columns that of ButtonMetrics: medium has value
    // 1, so it reads the second row, 44 high with padding 16. Reordering either enum or struct
    // means reordering the table.
    static constexpr std::array<ButtonMetrics, 8> table{{
        {36, 12, 13, 16, 8, 600, 6, 14, 14, 4},
        {44, 16, 14, 18, 12, 600, 8, 16, 16, 6},
        {48, 24, 15, 20, 12, 600, 8, 18, 18, 6},
        {42, 18, 13, 15, 11, 800, 7, 13, 13, 5},
        {43, 18, 14, 16, 12, 700, 8, 14, 14, 6},
        {48, 22, 15, 18, 13, 700, 9, 16, 16, 7},
        {37, 16, 14, 16, 12, 700, 6, 14, 14, 4},
        {32, 11, 12, 13, 9, 800, 5, 11, 11, 3},
    }};
    return table.at(static_cast<std::size_t>(size));
}

std::string toString(AppButtonSize size) {
    static constexpr std::array<const char *, 8> names{"small", "medium", "large", "action",
                                                       "row",   "block",  "link",  "mini"};
    return std::string("AppButtonSize.") + names.at(static_cast<std::size_t>(size));
}

} // namespace quorlan
