/*
 * Pins the design values of the uikit theme: text styles, colour scheme, fonts, the board's
 * typeface and the logo. The style and theme tests compare plain values with literals written
 * here. The font and logo tests create real widgets, and the font ones first load the shipped
 * files from disk, because a family that is not registered would be silently substituted by Qt.
 */
#include "uikit/theme/app_fonts.h"
#include "uikit/theme/app_style.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/app_theme.h"
#include "uikit/theme/board_face.h"
#include "uikit/theme/brand_logo.h"
#include "uikit/theme/styled_label.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

// One expected style. The name only labels failures, and the reference leads to the style under
// test, so a row holds both sides of its comparison.
struct StyleRow {
    const char *name;
    const TextStyle &style;
    double size;
    int weight;
    double spacing;
    double height;
    QRgb colour;
};

TEST(AppText, EveryStyleHasItsSizeWeightSpacingHeightAndColour) {
    const StyleRow rows[] = {
        {"body", AppText::body(), 14, 500, 0, 1.5, 0xFF0F172A},
        {"caption", AppText::caption(), 12, 600, 0, 1.5, 0xFF64748B},
        {"bodyMuted", AppText::bodyMuted(), 14, 500, 0, 1.5, 0xFF64748B},
        {"title", AppText::title(), 38, 800, -1.14, 1.05, 0xFF0F1729},
        {"button", AppText::button(), 13, 700, 0, 1.2, 0xFF0F172A},
        {"filterLabel", AppText::filterLabel(), 11, 800, 1.1, 1.3, 0xFF94A3B8},
        {"badge", AppText::badge(), 11, 800, 0, 1.2, 0xFF0F172A},
        {"small", AppText::small(), 13, 600, 0, 1.5, 0xFF64748B},
        {"groupLabel", AppText::groupLabel(), 13, 800, 0.78, 1.3, 0xFF64748B},
        {"eyebrow", AppText::eyebrow(), 12, 800, 2.16, 1.2, 0xFF94A3B8},
        {"heading", AppText::heading(), 19, 800, -0.19, 1.3, 0xFF0F1729},
        {"dialogTitle", AppText::dialogTitle(), 18, 600, -0.18, 1.3, 0xFF0F172A},
        {"score", AppText::score(), 34, 800, -1.02, 1.0, 0xFF0F1729},
        {"cardTitle", AppText::cardTitle(), 16, 800, 0, 1.35, 0xFF0F1729},
        {"scoreSuffix", AppText::scoreSuffix(), 14, 700, 0, 1.2, 0xFF94A3B8},
        {"scoreLarge", AppText::scoreLarge(), 56, 800, -1.68, 1.0, 0xFF0F1729},
    };
    for (const StyleRow &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.style.size, row.size);
        EXPECT_EQ(row.style.weight, row.weight);
        // Spacing is compared with a tolerance because a product such as 38 * -0.03 need not equal
        // the literal -1.14 to the last bit.
        EXPECT_NEAR(row.style.letterSpacing, row.spacing, 1e-9);
        EXPECT_EQ(row.style.height, row.height);
        EXPECT_EQ(row.style.colour, row.colour);
    }
    // Equal addresses show that both calls return the same object, so callers may keep a reference
    // to a style.
    EXPECT_EQ(&AppText::title(), &AppText::title()) << "built once";
}

TEST(AppTheme, SchemeSelectionTooltipsAndDefaultFont) {
    const AppTheme theme = buildAppTheme();
    EXPECT_EQ(theme.scheme.primary, 0xFF2A68C0u);
    EXPECT_EQ(theme.scheme.onPrimary, 0xFFFFFFFFu);
    EXPECT_EQ(theme.scheme.secondary, 0xFF0D9488u);
    EXPECT_EQ(theme.scheme.onSecondary, 0xFF000000u);
    EXPECT_EQ(theme.scheme.error, 0xFFDC2626u);
    EXPECT_EQ(theme.scheme.onSurface, 0xFF0F172Au);
    EXPECT_EQ(theme.pageBackground, 0xFFEEF2FAu);
    // The alpha 0x1A is 26 of 255, about a tenth, over the same red, green and blue as the primary
    // colour.
    EXPECT_EQ(theme.selectionHighlight, 0x1A2A68C0u);
    EXPECT_EQ(theme.tooltipText.colour, 0xFFFFFFFFu);
    EXPECT_EQ(theme.tooltipText.size, 12);
    EXPECT_EQ(theme.tooltipText.weight, 600);
    EXPECT_EQ(theme.font.families(), AppFonts::familyWithFallbacks());
    // The first family is checked by name as well, since the comparison above would still hold if
    // both lists changed together.
    EXPECT_EQ(theme.font.families().front(), QStringLiteral("Geist"));
    EXPECT_EQ(theme.font.pixelSize(), 14);
    EXPECT_EQ(theme.font.weight(), QFont::Medium);
    EXPECT_EQ(theme.palette.color(QPalette::Window).rgba(), 0xFFEEF2FAu);

    AppStyle style;
    EXPECT_EQ(style.styleHint(QStyle::SH_ToolTip_WakeUpDelay), 600);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ScrollBarExtent), 6);
}

TEST(AppFonts, ShippedFamiliesRegisterFromTheDataFolder) {
    const QStringList families = AppFonts::registerFolder(QStringLiteral(QUORLAN_FONTS_DIR));
    EXPECT_TRUE(families.contains(QStringLiteral("Geist"))) << families.join(", ").toStdString();
    EXPECT_TRUE(families.contains(QStringLiteral("Plus Jakarta Sans")))
        << families.join(", ").toStdString();
    EXPECT_TRUE(families.contains(QStringLiteral("lucide"))) << families.join(", ").toStdString();
    // A folder that does not exist yields an empty list, not an error.
    EXPECT_TRUE(AppFonts::registerFolder(QStringLiteral("/nonexistent")).isEmpty());
}

TEST(BoardFace, TitleBelowItDrawsInJakartaElsewhereInGeist) {
    // Registered here again so that the test also passes when it is run alone.
    AppFonts::registerFolder(QStringLiteral(QUORLAN_FONTS_DIR));
    QWidget root;
    root.setFont(buildAppTheme().font);
    auto *outside = new StyledLabel(QStringLiteral("Practice"), AppText::title(), &root);
    // Built without a parent and handed to the BoardFace afterwards, so the face cannot be settled
    // in the label's constructor.
    auto *inside = new StyledLabel(QStringLiteral("Practice"), AppText::title());
    new BoardFace(inside, &root);

    // QFontInfo reports the family Qt really resolved, while QFont would only repeat the one that
    // was asked for.
    EXPECT_EQ(QFontInfo(outside->font()).family(), QStringLiteral("Geist"));
    EXPECT_EQ(QFontInfo(inside->font()).family(), QStringLiteral("Plus Jakarta Sans"));
    for (QLabel *label : {outside, inside}) {
        EXPECT_EQ(label->font().pixelSize(), 38);
        EXPECT_EQ(label->font().weight(), QFont::ExtraBold);
    }
}

TEST(BrandLogo, KeepsThePictureAspectAndTintsToASilhouette) {
    ASSERT_EQ(BrandLogo::picture().size(), QSize(434, 500));
    BrandLogo plain(40);
    // The width follows from the height: 40 * 434 / 500 = 34.72. The widget itself needs whole
    // pixels and is 35 wide.
    EXPECT_NEAR(plain.logoWidth(), 34.72, 1e-9);
    EXPECT_EQ(plain.size(), QSize(35, 40));

    BrandLogo white(40, 0xFFFFFFFF);
    const QImage image = white.rendered();
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = QColor::fromRgba(image.pixel(x, y));
            // Only fully opaque pixels are compared, because blended edge pixels can lose colour
            // precision through their alpha.
            if (pixel.alpha() == 255) {
                ++opaque;
                ASSERT_EQ(pixel.rgba(), 0xFFFFFFFFu) << x << "," << y;
            }
        }
    }
    // Guards the loop above, which would also pass on an empty or fully transparent image.
    EXPECT_GT(opaque, 200);
    EXPECT_TRUE(white.testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
} // namespace quorlan
