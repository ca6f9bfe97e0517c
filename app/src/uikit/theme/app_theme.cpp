/*
 * Assembles the application's look as a plain value and installs it in a separate step.
 * buildAppTheme() fills in the colours first, then derives the font and the widget palette from
 * them and the default text style; apply() hands the results to Qt's global settings and therefore
 * needs a live QApplication.
 */
#include "uikit/theme/app_theme.h"

#include "uikit/theme/app_fonts.h"
#include "uikit/theme/app_palette.h"
#include "uikit/theme/app_style.h"
#include "uikit/theme/app_text.h"

#include <QApplication>
#include <QToolTip>

namespace quorlan {

namespace {

// Maps the theme's colours to Qt's widget roles.
QPalette paletteFor(const AppTheme &theme) {
    QPalette result;
    // Setting a role without a group covers active, inactive and disabled widgets alike.
    // fromRgba() keeps the alpha byte, which the translucent selection colour depends on.
    const auto set = [&result](QPalette::ColorRole role, QRgb colour) {
        result.setColor(role, QColor::fromRgba(colour));
    };
    set(QPalette::Window, theme.pageBackground);
    set(QPalette::WindowText, theme.scheme.onSurface);
    set(QPalette::Base, theme.scheme.surface);
    set(QPalette::AlternateBase, theme.pageBackground);
    set(QPalette::Text, theme.scheme.onSurface);
    set(QPalette::Button, theme.scheme.surface);
    set(QPalette::ButtonText, theme.scheme.onSurface);
    set(QPalette::Highlight, theme.selectionHighlight);
    set(QPalette::HighlightedText, theme.scheme.onSurface);
    set(QPalette::Link, theme.scheme.primary);
    set(QPalette::PlaceholderText, palette::kFaint);
    set(QPalette::ToolTipBase, theme.tooltipBackground);
    set(QPalette::ToolTipText, theme.tooltipText.colour);
    return result;
}

} // namespace

AppTheme buildAppTheme() {
    // The font and palette start out empty because they are computed below from the other members.
    AppTheme theme{
        .scheme = {.primary = palette::kBrandBlue,
                   .onPrimary = palette::kWhite,
                   .secondary = palette::kSecondary,
                   .onSecondary = palette::kBlack,
                   .error = palette::kError,
                   .onError = palette::kWhite,
                   .surface = palette::kWhite,
                   .onSurface = palette::kInk},
        .pageBackground = palette::kPageBackground,
        .selectionCursor = palette::kBrandBlue,
        .selectionHighlight = palette::kSelection,
        .tooltipBackground = palette::kTooltipBox,
        .tooltipText =
            AppText::defaultStyle().withColour(palette::kWhite).withSize(12).withWeight(600),
        .font = {},
        .palette = {},
    };
    const TextStyle &base = AppText::defaultStyle();
    QFont font;
    font.setFamilies(AppFonts::familyWithFallbacks());
    // The families go in first; the text style then adds its own properties to that font.
    theme.font = base.font(font);
    // Must follow the colours and tooltip text, which paletteFor() reads.
    theme.palette = paletteFor(theme);
    return theme;
}

void AppTheme::apply(QApplication &application) const {
    // Qt takes ownership of the style. It is installed before the palette so that the theme's
    // colours have the last word.
    application.setStyle(new AppStyle);
    QApplication::setFont(font);
    QApplication::setPalette(palette);
    // Tooltips keep a font and palette of their own, so the application-wide ones do not reach
    // them.
    QToolTip::setFont(tooltipText.font(font));
    QToolTip::setPalette(palette);
    // These effects are application switches, separate from the animation duration that AppStyle
    // reports.
    application.setEffectEnabled(Qt::UI_AnimateMenu, false);
    application.setEffectEnabled(Qt::UI_FadeMenu, false);
    application.setEffectEnabled(Qt::UI_AnimateCombo, false);
    application.setEffectEnabled(Qt::UI_AnimateTooltip, false);
    application.setEffectEnabled(Qt::UI_FadeTooltip, false);
}

} // namespace quorlan
