#pragma once

#include <QRgb>
#include <QVariantAnimation>
#include <QWidget>

namespace quorlan {

// The kit's indeterminate progress spinner: a turning arc of stroke 2.
class AppSpinner : public QWidget {
    Q_OBJECT

public:
    static constexpr double kStroke = 2;

    AppSpinner(double size, QRgb colour, QWidget *parent = nullptr);

    double side() const { return size_; }
    QRgb colour() const { return colour_; }
    void setColour(QRgb colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double size_;
    QRgb colour_;
    QVariantAnimation turn_;
};

} // namespace quorlan
