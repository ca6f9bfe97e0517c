#pragma once

#include "uikit/controls/page_heading.h"
#include "uikit/theme/lucide_icon.h"

#include <QMargins>
#include <QRgb>
#include <vector>

namespace quorlan {

// How the home pages look around their content: the page column, the
// heading, the banners and the placeholders shown before the first reply.
struct HomeScreenStyle {
    int pageWidth; // the content column at most
    QMargins pagePadding;
    PageHeading::Look heading;
    int headingGap;                       // between the heading and the line under it
    int introGap;                         // between that line and the content
    int bannerGap;                        // between and below the banners
    std::vector<int> midtermPlaceholders; // heights, one under the other
    int placeholderGap;
    double placeholderRadius;
    QRgb placeholder;
    LucideIcon updateIcon;

    static const HomeScreenStyle &standard();
};

} // namespace quorlan
