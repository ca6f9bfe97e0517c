/*
 * Builds the one shared set of banner measurements on the first call and returns a reference to it
 * ever after.
 */
#include "uikit/controls/notice_banner_style.h"

namespace quorlan {

const NoticeBannerStyle &NoticeBannerStyle::standard() {
    static const NoticeBannerStyle style{
        .radius = 12,
        .padding = {14, 12, 12, 12},
        .spacing = 10,
        .lineSpacing = 2,
        .iconSize = 18,
        .titleWeight = 600,
        .messageWeight = 400,
        .messageOpacity = 0.85,
    };
    return style;
}

} // namespace quorlan
