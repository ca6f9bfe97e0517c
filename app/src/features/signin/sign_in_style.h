#pragma once

#include "uikit/theme/lucide_icon.h"
#include "uikit/theme/text_style.h"

#include <QMargins>
#include <QRgb>

namespace quorlan {

// How the sign-in screen looks. `standard()` is the one instance in use.
struct SignInStyle {
    // The brand panel shows from this width on.
    double wideFrom;
    QRgb background;

    // The brand panel.
    QRgb brandFrom; // gradient, top left...
    QRgb brandTo;   // ...to bottom right
    QRgb brandCircle;
    double brandCircleLarge; // diameters, as shares of the panel's height
    double brandCircleSmall;
    double brandCircleSmallAt; // its centre on the bottom edge, as a share of the width
    QMargins brandPadding;
    double brandWordmarkHeight;
    QRgb brandWord;
    TextStyle brandHeadline;
    double brandHeadlineGap;
    TextStyle brandFeature;
    double brandFeatureIconSize;
    double brandFeatureGap; // between icon and text
    double brandFeatureSpacing;
    QRgb brandFeatureIcon;

    // The form column.
    double panelMaxWidth;
    QMargins panelPadding;
    double logoHeight;
    TextStyle productName;
    TextStyle heading;
    TextStyle subheading;
    double headerGap;
    TextStyle fieldLabel;
    double labelGap;   // between a label and its field
    double fieldGap;   // between one field and the next label
    double sectionGap; // before the button, the notice and the caption
    TextStyle caption;

    // The field icons.
    LucideIcon loginIcon;
    LucideIcon passwordIcon;
    LucideIcon showIcon;
    LucideIcon hideIcon;
    double toggleSide;
    QRgb toggleIcon;
    // The three feature lines' icons.
    LucideIcon trendsIcon;
    LucideIcon classroomIcon;
    LucideIcon lockdownIcon;

    static const SignInStyle &standard();
};

} // namespace quorlan
