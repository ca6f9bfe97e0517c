/*
 * Supplies the title and colours for each toast tone, and the shared default style. Both functions
 * return references to function-local statics, built on first use, so callers may keep them until
 * the program exits.
 */
#include "exam/runner/runner_toast_style.h"

namespace quorlan::sitting {

const ToastToneLook &RunnerToastStyle::look(ToastTone tone) const {
    // Neutral news sits on white; good news takes the faint brand blue.
    static const ToastToneLook neutral{QStringLiteral("Notice"), runner_palette::kWhite,
                                       runner_palette::kPanelBorder};
    static const ToastToneLook success{QStringLiteral("Notice"), 0xFFF4F7FC, 0x332A68C0};
    static const ToastToneLook error{QStringLiteral("Error"), 0xFFFFF4F5, 0x33FB2C36};
    switch (tone) {
    case ToastTone::success:
        return success;
    case ToastTone::error:
        return error;
    case ToastTone::neutral:
        // Leaves the switch for the shared return below, which also covers a value outside the
        // enum.
        break;
    }
    return neutral;
}

const RunnerToastStyle &RunnerToastStyle::standard() {
    static const RunnerToastStyle style;
    return style;
}

} // namespace quorlan::sitting
