/*
 * Paints the brand picture faintly in the bottom right corner of its own widget, sized by the
 * width of the whole window.
 */
#include "features/shell/shell_watermark.h"

#include "features/shell/shell_style.h"
#include "uikit/theme/brand_logo.h"

#include <QPainter>

namespace quorlan {

ShellWatermark::ShellWatermark(QWidget *parent)
    : QWidget(parent)
    , style_(ShellStyle::standard()) {
    setObjectName(QStringLiteral("shell.watermark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
}

QRectF ShellWatermark::markRect(double windowWidth) const {
    // A window 1000 wide gives a mark of 550; one 1200 wide would give 660 and is held to 560. The
    // height then follows from the picture's proportions.
    const double markWidth =
        std::min(windowWidth * style_.watermarkWidthShare, style_.watermarkMaxWidth);
    const double markHeight = markWidth * BrandLogo::kPictureHeight / BrandLogo::kPictureWidth;
    return {width() - markWidth, height() - markHeight, markWidth, markHeight};
}

void ShellWatermark::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(style_.watermarkOpacity);
    painter.drawImage(markRect(window()->width()), BrandLogo::picture());
}

} // namespace quorlan
