#pragma once

#include "uikit/theme/app_fonts.h"
#include "uikit/theme/app_theme.h"

#include <QApplication>

namespace quorlan::test {

// The program's fonts and theme, so the saved pictures show the screens as
// a student sees them. Once per test program.
inline void useAppLook() {
    static const bool applied = [] {
        AppFonts::registerFolder(QStringLiteral(QUORLAN_FONTS_DIR));
        buildAppTheme().apply(*qApp);
        return true;
    }();
    (void)applied;
}

} // namespace quorlan::test
