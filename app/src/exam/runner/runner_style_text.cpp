/*
 * Builds the runner's text looks, converts them to Qt fonts, and draws and measures text with
 * them. runnerText(), panelText() and serifText() each fill a RunnerTextStyle with their own
 * family list; paint() and width() both go through font(), so text is measured in the face it is
 * drawn in. The height and features fields do not reach the font: line height is available to
 * layout code through lineHeight().
 */
#include "exam/runner/runner_style_text.h"

#include <QFontMetricsF>
#include <QPainter>

namespace quorlan::sitting {

QFont RunnerTextStyle::font() const {
    QFont result;
    result.setFamilies(families);
    // Pixel sizes are whole numbers and must be above zero: 13.5 becomes 14 and 0.3 becomes 1.
    // lineHeight() still uses the unrounded size.
    result.setPixelSize(qMax(1, qRound(size)));
    // Qt 6 uses the same weight scale as CSS, so 400 is normal and 700 bold without a mapping.
    result.setWeight(static_cast<QFont::Weight>(weight));
    result.setItalic(italic);
    result.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    // With its own colour the decoration is drawn by paint(), not the font.
    const bool fontDraws = !decorationColour;
    result.setUnderline(fontDraws && decoration == RunnerTextDecoration::underline);
    result.setStrikeOut(fontDraws && decoration == RunnerTextDecoration::lineThrough);
    return result;
}

RunnerTextStyle RunnerTextStyle::withColour(QRgb value) const {
    RunnerTextStyle copy = *this;
    copy.colour = value;
    return copy;
}

RunnerTextStyle RunnerTextStyle::withWeight(int value) const {
    RunnerTextStyle copy = *this;
    copy.weight = value;
    return copy;
}

// Letter spacing is held in pixels and is not rescaled: a style made at size 10 with a tracking of
// 0.1 keeps 1 pixel at size 20.
RunnerTextStyle RunnerTextStyle::withSize(double value) const {
    RunnerTextStyle copy = *this;
    copy.size = value;
    return copy;
}

void RunnerTextStyle::paint(QPainter &painter, const QRectF &box, int flags,
                            const QString &text) const {
    painter.save();
    const QFont face = font();
    painter.setFont(face);
    painter.setPen(QColor::fromRgba(colour));
    QRectF drawn;
    // `drawn` receives the rectangle the text really took after alignment, which the decoration is
    // placed by.
    painter.drawText(box, flags, text, &drawn);
    if (decorationColour && decoration != RunnerTextDecoration::none) {
        const QFontMetricsF metrics(face);
        // This is the first line's baseline, so the decoration fits a single line. With a top of
        // 10 and an ascent of 12 it lies at 22; an underline position of 1.5 then gives 23.5, a
        // strike-out position of 4 gives 18.
        const double baseline = drawn.top() + metrics.ascent();
        const double y = decoration == RunnerTextDecoration::underline
                             ? baseline + metrics.underlinePos()
                             : baseline - metrics.strikeOutPos();
        painter.fillRect(QRectF(drawn.left(), y, drawn.width(), metrics.lineWidth()),
                         QColor::fromRgba(*decorationColour));
    }
    painter.restore();
}

double RunnerTextStyle::width(const QString &text) const {
    return QFontMetricsF(font()).horizontalAdvance(text);
}

RunnerTextStyle runnerText(double size, const RunnerTextOptions &options) {
    // Designated initialisers must keep the order in which RunnerTextStyle declares its fields.
    // Tracking becomes pixels here: 0.05 at size 14 is 0.7.
    return RunnerTextStyle{
        .families = {QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                     QStringLiteral("Segoe UI"), QStringLiteral("Roboto")},
        .size = size,
        .weight = options.weight,
        .italic = options.italic,
        .letterSpacing = options.trackingEm * size,
        .height = options.height,
        .colour = options.colour,
        .decoration = options.decoration,
        .decorationColour = options.decorationColour,
        .features = options.features,
    };
}

RunnerTextStyle panelText(double size, double height, const PanelTextOptions &options) {
    // Fields not named here, such as italic and decoration, keep the defaults of RunnerTextStyle.
    return RunnerTextStyle{
        .families = {QStringLiteral("Segoe UI"), QStringLiteral("Helvetica Neue"),
                     QStringLiteral("Arial")},
        .size = size,
        .weight = options.weight,
        .letterSpacing = options.trackingEm * size,
        .height = height,
        .colour = options.colour,
    };
}

RunnerTextStyle serifText(double size, double height) {
    return RunnerTextStyle{
        .families = {QStringLiteral("Georgia"), QStringLiteral("Times New Roman")},
        .size = size,
        .height = height,
        .colour = runner_palette::kSlate900,
    };
}

} // namespace quorlan::sitting
