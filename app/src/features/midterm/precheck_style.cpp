/*
 * Supplies the single shared look of the pre-check list and picks the round mark for a row's
 * state. The sizes and the divider colour come from the defaults in the struct; only the three
 * marks are filled in here.
 */
#include "features/midterm/precheck_style.h"

#include "features/midterm/midterm_kit_style.h"

namespace quorlan {

const PrecheckStyle::Mark &PrecheckStyle::mark(PrecheckRowState state) const {
    switch (state) {
    case PrecheckRowState::fix:
        return fix;
    case PrecheckRowState::warn:
        return warn;
    case PrecheckRowState::ok:
    // `checking` has no mark of its own and gets the ok one, which stays unseen because the row
    // shows its spinner then.
    case PrecheckRowState::checking:
        break;
    }
    return ok;
}

const PrecheckStyle &PrecheckStyle::standard() {
    static const PrecheckStyle style{
        .ok = {.icon = 57452, // check
               .ink = midterm_palette::kGreen,
               .ground = midterm_palette::kGreenPale},
        .fix = {.icon = 57778, // x
                .ink = midterm_palette::kRed,
                .ground = midterm_palette::kRedPale},
        .warn = {.icon = 57747, // triangle-alert
                 .ink = midterm_palette::kAmber,
                 .ground = midterm_palette::kAmberPale},
    };
    return style;
}

} // namespace quorlan
