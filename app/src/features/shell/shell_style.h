#pragma once

#include "features/shell/shell_section.h"
#include "uikit/theme/lucide_icon.h"
#include "uikit/theme/text_style.h"

#include <QMargins>
#include <QRgb>

namespace quorlan {

// How the signed-in frame looks: sidebar, top bar, account menu, watermark.
// `standard()` is the one instance in use.
struct ShellStyle {
    // The frame is compact below this width.
    double compactBelow;
    QRgb background;

    // Sidebar.
    double sidebarCompactWidth;
    double sidebarWideWidth;
    QRgb sidebarFill;
    QRgb sidebarBorder;
    double sidebarHeaderHeight;
    double logoCompact;
    double logoWide;
    double headerGap; // between the logo and the product name
    TextStyle productName;
    QMargins sidebarPadding; // around the entries
    double entrySpacing;

    // One entry of the sidebar or the account menu.
    double entryHeight;
    double entryRadius;
    double entryPaddingX;
    double entryGap; // between icon and label
    double entryIconSize;
    TextStyle entryLabel;
    QRgb entryText;
    QRgb entrySelectedText;
    QRgb entrySelectedFill;
    QRgb entryHoverFill;
    QRgb entryPressFill;
    // The count badge of the midterms entry.
    double badgeHeight;
    double badgePaddingX;
    TextStyle badgeText;
    QRgb badgeFill;
    // Where the badge sits on a compact entry's icon.
    double badgeCompactOffset;

    // Top bar.
    double topBarHeight;
    QMargins topBarPadding;
    QRgb topBarFill;
    QRgb topBarBorder;
    TextStyle title;
    TextStyle greeting;

    // Account menu button and avatar.
    double avatarSize;
    QRgb avatarFill;
    TextStyle avatarText;
    TextStyle accountName;
    double accountNameMaxWidth;
    double accountGap;
    double accountPaddingX;
    double accountRadius;
    double chevronSize;
    QRgb chevron;

    // The account menu.
    double menuWidth;
    double menuGap; // below the button
    double menuRadius;
    QMargins menuPadding;
    QRgb menuFill;
    QRgb menuBorder;
    TextStyle menuName;
    double menuNameGap;

    // The back link of pages inside the frame.
    TextStyle backLink;
    QRgb backLinkHover;
    double backLinkGap;
    double backLinkPaddingX;
    double backLinkPaddingY;
    double backLinkRadius;

    // The brand mark behind the page.
    double watermarkOpacity;
    double watermarkWidthShare; // of the window width...
    double watermarkMaxWidth;   // ...up to this

    // The section icons and the frame's own.
    LucideIcon pastPapersIcon;
    LucideIcon midtermsIcon;
    LucideIcon settingsIcon;
    LucideIcon signOutIcon;
    LucideIcon chevronDownIcon;
    LucideIcon chevronLeftIcon;

    LucideIcon iconOf(ShellSection section) const;

    static const ShellStyle &standard();
};

} // namespace quorlan
