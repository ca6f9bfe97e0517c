#pragma once

#include <QColor>

namespace quorlan {

// The looks of the application root.
struct AppRootStyle {
    // Behind every page, and all there is while the session is restored.
    QColor background;

    static const AppRootStyle &standard();
};

} // namespace quorlan
