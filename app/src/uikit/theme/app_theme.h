#pragma once

#include "uikit/theme/text_style.h"

#include <QFont>
#include <QPalette>
#include <QRgb>

class QApplication;

namespace quorlan {

// The colour roles of the application, light brightness.
struct ColourScheme {
    QRgb primary;
    QRgb onPrimary;
    QRgb secondary;
    QRgb onSecondary;
    QRgb error;
    QRgb onError;
    QRgb surface;
    QRgb onSurface;
};

// The one look of the whole application: colours, the default font, text
// selection and tooltips. Pages and dialogs change at once: nothing animates.
struct AppTheme {
    ColourScheme scheme;
    QRgb pageBackground;
    QRgb selectionCursor;
    QRgb selectionHighlight;
    QRgb tooltipBackground;
    TextStyle tooltipText;
    QFont font;       // the default text style's font, with fallbacks
    QPalette palette; // the scheme expressed as widget colour roles

    // Installs the theme, the default font and the app style on the application.
    void apply(QApplication &application) const;
};

AppTheme buildAppTheme();

} // namespace quorlan
