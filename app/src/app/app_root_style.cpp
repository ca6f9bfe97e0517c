/*
 * Builds the standard looks once, on first use; references to them stay valid until the program
 * exits.
 */
#include "app/app_root_style.h"

#include "uikit/theme/app_palette.h"

namespace quorlan {

const AppRootStyle &AppRootStyle::standard() {
    static const AppRootStyle style{
        .background = QColor::fromRgba(palette::kPageBackground),
        .startFailedWidth = 540,
        .startFailedSpacing = 12,
    };
    return style;
}

} // namespace quorlan
