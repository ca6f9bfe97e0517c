#pragma once

#include <QImage>
#include <QRgb>
#include <QWidget>
#include <optional>

namespace quorlan {

// The brand mark, fitted in a box of the given height and the picture's
// aspect. With a tint it is a solid silhouette in that colour. Decoration:
// not announced to assistive technology.
class BrandLogo : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPictureWidth = 434;
    static constexpr int kPictureHeight = 500;
    static const char *const kPngBase64;

    explicit BrandLogo(double height, std::optional<QRgb> tint = std::nullopt,
                       QWidget *parent = nullptr);

    double logoWidth() const { return height_ * kPictureWidth / kPictureHeight; }
    double logoHeight() const { return height_; }
    std::optional<QRgb> tint() const { return tint_; }

    // The decoded picture (decoded once, kept), and the drawn one.
    static const QImage &picture();
    QImage rendered() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double height_;
    std::optional<QRgb> tint_;
};

} // namespace quorlan
