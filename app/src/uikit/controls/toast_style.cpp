/*
 * Supplies the default toast look as one shared constant, built on the first call. It lives until
 * the program exits, which matters because the card and the host keep a reference to their style,
 * not a copy.
 */
#include "uikit/controls/toast_style.h"

#include "uikit/theme/app_palette.h"

namespace quorlan {

const ToastStyle &ToastStyle::standard() {
    static const ToastStyle style{
        .info = {palette::kWhite, palette::kHairline},
        .success = {0xFFF0F6FF, palette::kFocusRing},
        .error = {palette::kErrorPale, 0x66DC2626},
        .radius = 14,
        .shadow = {{0x1F0F172A, {0, 6}, 16, -4}},
        .shadowRoom = 10,
        .padding = {16, 12, 16, 14},
        .lineSpacing = 2,
        .titleWeight = 800,
        .title = palette::kInk,
        .messageWeight = 400,
        .message = palette::kMuted,
        .maxWidth = 420,
        .widthShare = 0.92,
        .inset = 16,
    };
    return style;
}

} // namespace quorlan
