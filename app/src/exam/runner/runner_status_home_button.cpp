/*
 * Draws and sizes a pill-shaped button on top of the shared pressable base, which takes the tap
 * handler and hands the current press state to the paint code. One text style serves both
 * measuring and painting, so the width always fits the label as drawn.
 */
#include "exam/runner/runner_status_home_button.h"

#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_style_text.h"

#include <QPainter>

namespace quorlan::sitting {
namespace {

const QString kLabel = QStringLiteral("Back to Home");
constexpr double kPaddingX = 28;
constexpr double kHeight = 48;
constexpr double kFocusRing = 2;

RunnerTextStyle labelText() {
    return runnerText(15, {.colour = runner_palette::kWhite, .weight = 700});
}

} // namespace

StatusHomeButton::StatusHomeButton(TapHandler onTap, QWidget *parent)
    : RunnerPressable(QStringLiteral("savedOfflineExit.continue"), parent) {
    setLabel(kLabel);
    setOnTap(std::move(onTap));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize StatusHomeButton::sizeHint() const {
    // Room for the focus ring is kept even when it is not shown, so gaining focus does not change
    // the size. The height is 48 + 2 * 2 = 52; a label 100 wide gives 100 + 2 * (28 + 2) = 160.
    return QSize(qCeil(labelText().width(kLabel) + 2 * (kPaddingX + kFocusRing)),
                 qCeil(kHeight + 2 * kFocusRing));
}

void StatusHomeButton::paintContent(QPainter &painter, const PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(kFocusRing, kFocusRing, -kFocusRing, -kFocusRing);
    const double radius = pill.height() / 2;
    if (state.focused) {
        painter.setPen(QPen(QColor::fromRgba(runner_palette::kFocusBlue), kFocusRing));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so an inset of 1 puts the 2 wide ring just inside the
        // widget's edge, touching the pill. The radius grows by 1 to stay concentric: 25 around a
        // pill of radius 24.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius + 1, radius + 1);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(state.hovered ? runner_palette::kIndigoDeeper
                                                    : runner_palette::kIndigoDeep));
    painter.drawRoundedRect(pill, radius, radius);
    labelText().paint(painter, pill, Qt::AlignCenter, kLabel);
}

} // namespace quorlan::sitting
