#pragma once

#include <QColor>

namespace quorlan {

// The looks of the application root.
struct AppRootStyle {
    // Behind every page, and all there is while the session is restored.
    QColor background;
    // The column of the page that says the start failed.
    int startFailedWidth;
    int startFailedSpacing;

    static const AppRootStyle &standard();
};

} // namespace quorlan
