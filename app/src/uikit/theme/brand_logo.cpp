/*
 * Draws the embedded logo picture scaled to a requested height, optionally recoloured. The picture
 * is decoded once and shared by all instances, while rendered() composes a fresh image on every
 * paint, so it follows the screen's current pixel ratio.
 */
#include "uikit/theme/brand_logo.h"

#include <QPainter>
#include <cmath>

namespace quorlan {

BrandLogo::BrandLogo(double height, std::optional<QRgb> tint, QWidget *parent)
    : QWidget(parent)
    , height_(height)
    , tint_(tint) {
    setObjectName(QStringLiteral("brand.logo"));
    // Clicks pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
    setFixedSize(sizeHint());
}

const QImage &BrandLogo::picture() {
    static const QImage image =
        QImage::fromData(QByteArray::fromBase64(QByteArray(kPngBase64)), "PNG")
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

QSize BrandLogo::sizeHint() const {
    // Rounded up so no edge is cut off: height 40 gives a width of 34.72, hence 35.
    return {static_cast<int>(std::ceil(logoWidth())), static_cast<int>(std::ceil(height_))};
}

QImage BrandLogo::rendered() const {
    // Allocated in device pixels but painted in logical ones; at ratio 2 a 35 x 40 logo gets 70 x
    // 80 pixels.
    QImage image(sizeHint() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatioF());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, logoWidth(), height_), picture());
    if (tint_) {
        // Source-in: the picture's shape filled with the tint.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The tint's own alpha counts too, so a translucent tint gives a translucent silhouette.
        painter.fillRect(image.rect(), QColor::fromRgba(*tint_));
    }
    return image;
}

void BrandLogo::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), rendered());
}

} // namespace quorlan
