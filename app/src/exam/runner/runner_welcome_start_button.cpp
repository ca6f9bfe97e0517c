/*
 * Paints the welcome card's start button and works out its size from the same text style that it
 * paints with. The constructor sets up the pressable base once from the two flags; nothing here
 * changes them later, so another state needs another button. Painting takes the wording and glyph
 * from those flags, and the fading, hover colour and focus ring from the state it is handed.
 */
#include "exam/runner/runner_welcome_start_button.h"

#include "exam/runner/runner_icons_painter.h"
#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_style_text.h"

#include <QPainter>

namespace quorlan::sitting {
namespace {

constexpr double kHeight = 52;
constexpr double kGlyphSize = 20;
constexpr double kGlyphGap = 10;
constexpr double kFocusRing = 2;
constexpr double kDisabledOpacity = 0.6;

RunnerTextStyle labelText() {
    return runnerText(16, {.colour = runner_palette::kWhite, .weight = 700});
}

} // namespace

WelcomeStartButton::WelcomeStartButton(TapHandler onStart, bool starting, bool fullScreen,
                                       QWidget *parent)
    : RunnerPressable(QStringLiteral("welcome.start"), parent)
    , starting_(starting)
    , fullScreen_(fullScreen) {
    // This label stays "Start" even while the painted text reads "Starting…".
    setLabel(QStringLiteral("Start"));
    setOnTap(std::move(onStart));
    setEnabledFlag(!starting);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString WelcomeStartButton::text() const {
    return starting_ ? QStringLiteral("Starting…") : QStringLiteral("Start");
}

QSize WelcomeStartButton::sizeHint() const {
    // Rounded up so that a fractional text width is not cut short. The height is 52 for the pill
    // plus 2 on each side for the focus ring, 56 in all.
    return QSize(qCeil(labelText().width(text()) + kGlyphSize + kGlyphGap + 48),
                 qCeil(kHeight + 2 * kFocusRing));
}

void WelcomeStartButton::paintContent(QPainter &painter, const PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring's margin is kept even without focus, so the pill does not change size when focus
    // arrives.
    const QRectF pill = QRectF(rect()).adjusted(kFocusRing, kFocusRing, -kFocusRing, -kFocusRing);
    const double radius = pill.height() / 2;
    if (state.focused) {
        painter.setPen(QPen(QColor::fromRgba(runner_palette::kFocusBlue), kFocusRing));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide centred 1 in from the edge fills exactly the margin around the pill. The
        // ring is drawn before the opacity is set, so fading does not touch it.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius + 1, radius + 1);
    }
    painter.setOpacity(state.enabled ? 1.0 : kDisabledOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        QColor::fromRgba(state.hovered ? runner_palette::kBlueDeep : runner_palette::kBlueActive));
    painter.drawRoundedRect(pill, radius, radius);

    const RunnerTextStyle label = labelText();
    const QString shown = text();
    const double contentWidth = kGlyphSize + kGlyphGap + label.width(shown);
    // The glyph, gap and text are centred as one group. With a text 40 wide the group is 70, so
    // around a centre of 220 the glyph starts at 185 and the text at 215.
    const double left = pill.center().x() - contentWidth / 2;
    const QRectF glyphBox(left, pill.center().y() - kGlyphSize / 2, kGlyphSize, kGlyphSize);
    LucidePainter(fullScreen_ ? lucide::kMaximize : lucide::kPlay, runner_palette::kWhite)
        .paint(painter, glyphBox);
    label.paint(
        painter,
        QRectF(glyphBox.right() + kGlyphGap, pill.top(), label.width(shown) + 2, pill.height()),
        Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace quorlan::sitting
