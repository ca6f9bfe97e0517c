#pragma once

#include <QRgb>
#include <QWidget>

namespace quorlan {

class BrandLogo;

// The brand lock-up: the logo, a gap and the product word, one row as wide
// as its content.
class BrandWordmark : public QWidget {
    Q_OBJECT

public:
    static inline const QString kWord = QStringLiteral("Quorlan");

    BrandWordmark(double logoHeight, QRgb logoTint, QRgb wordColour, QWidget *parent = nullptr);

    BrandLogo *logo() const { return logo_; }
    QRgb wordColour() const { return wordColour_; }
    QFont wordFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BrandLogo *logo_;
    QRgb wordColour_;
    double logoHeight_;
};

} // namespace quorlan
