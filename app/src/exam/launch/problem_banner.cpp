/*
 * Lays out and paints a full-width bar with an icon, a wrapping message and, when a retry handler
 * is given, a retry control. All geometry comes from place: heightForWidth takes its height and
 * resizeEvent applies its rectangles, so the height asked for matches what the children occupy.
 * The widget paints the background and the bottom line itself, beneath the children.
 */
#include "exam/launch/problem_banner.h"

#include "exam/launch/problem_banner_retry.h"
#include "exam/runner/runner_icons_glyph.h"
#include "exam/runner/runner_icons_view.h"
#include "exam/runner/runner_style_text.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace quorlan::sitting {
namespace {
// The narrowest the message gets before the bar stops shrinking it.
constexpr int kMinMessageWidth = 80;
} // namespace

RunnerProblemBanner::RunnerProblemBanner(const QString &message,
                                         RunnerPressable::TapHandler onRetry, QWidget *parent)
    : QWidget(parent)
    , message_(message) {
    setObjectName(QStringLiteral("runner.problem"));
    // The alert raised in showEvent points at this widget, so this name is what carries the
    // message to a screen reader.
    setAccessibleName(message);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    icon_ = new LucideIcon(lucide::kTriangleAlert, style_.iconSize, style_.iconColour, std::nullopt,
                           this);

    const RunnerTextStyle text =
        runnerText(style_.messageSize, {.colour = style_.messageColour,
                                        .height = style_.messageLineHeight / style_.messageSize,
                                        .weight = style_.messageWeight});
    label_ = new QLabel(message, this);
    label_->setObjectName(QStringLiteral("runner.problem.message"));
    label_->setFont(text.font());
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(text.colour));
    label_->setPalette(palette);

    // Without a handler retry_ stays null, and place then reserves neither its gap nor its width.
    if (onRetry)
        retry_ = new ProblemBannerRetry(style_, std::move(onRetry), this);
}

// Adds up the fixed parts (icon, gaps, retry) and the message width, then centres the sum. At
// width 800 with the default style and no retry, the fixed part is 16 + 12 = 28; a message width
// of 301 then puts the icon at (800 - 329) / 2 = 235.
RunnerProblemBanner::Placement RunnerProblemBanner::place(int width) const {
    Placement placement;
    const int inner = std::max(0, width - 2 * qCeil(style_.paddingX));
    // A default QSize has height -1, so without a retry it cannot win the row's maximum below.
    const QSize retrySize = retry_ ? retry_->sizeHint() : QSize();
    const int fixed = style_.iconSize + qCeil(style_.iconGap) +
                      (retry_ ? qCeil(style_.retryGap) + retrySize.width() : 0);
    const int natural = qCeil(QFontMetricsF(label_->font()).horizontalAdvance(message_)) + 1;
    const int messageWidth = std::clamp(inner - fixed, kMinMessageWidth, std::max(natural, 1));
    const int messageHeight =
        std::max(qCeil(style_.messageLineHeight), label_->heightForWidth(messageWidth));
    // The tallest part sets the row, and each part is centred vertically within it.
    const int row = std::max({messageHeight, style_.iconSize, retrySize.height()});
    const int top = qCeil(style_.paddingY);

    int x = (width - (fixed + messageWidth)) / 2;
    // In a narrow bar the content can be wider than the space. It then starts at the left padding
    // and runs over on the right, instead of starting at a negative x.
    x = std::max(x, qCeil(style_.paddingX));
    placement.icon = QRect(x, top + (row - style_.iconSize) / 2, style_.iconSize, style_.iconSize);
    x += style_.iconSize + qCeil(style_.iconGap);
    placement.message = QRect(x, top + (row - messageHeight) / 2, messageWidth, messageHeight);
    x += messageWidth;
    if (retry_) {
        x += qCeil(style_.retryGap);
        placement.retry = QRect(QPoint(x, top + (row - retrySize.height()) / 2), retrySize);
    }
    // A row of 20 gives 20 + 2 * 10 + 1 = 41; the last 1 is the bottom line drawn in paintEvent.
    placement.height = row + 2 * top + qCeil(style_.borderWidth);
    return placement;
}

int RunnerProblemBanner::heightForWidth(int width) const {
    return place(width).height;
}

QSize RunnerProblemBanner::sizeHint() const {
    // The height depends on the width, so the hint needs some nominal width to compute one; the
    // horizontal policy lets the bar grow past it.
    const int width = 800;
    return QSize(width, heightForWidth(width));
}

void RunnerProblemBanner::resizeEvent(QResizeEvent *) {
    const Placement placement = place(width());
    icon_->setGeometry(placement.icon);
    label_->setGeometry(placement.message);
    if (retry_)
        retry_->setGeometry(placement.retry);
}

void RunnerProblemBanner::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(style_.background));
    const double line = style_.borderWidth;
    painter.fillRect(QRectF(0, height() - line, width(), line), QColor::fromRgba(style_.border));
}

// A live region: a screen reader reads the problem out when it appears.
void RunnerProblemBanner::showEvent(QShowEvent *) {
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

} // namespace quorlan::sitting
