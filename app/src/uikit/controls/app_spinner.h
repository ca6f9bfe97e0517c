/*
 * Declares a spinner widget whose size is fixed at construction, while its colour can change at
 * any time. Its visibility alone starts and stops the turn.
 */
#pragma once

#include "uikit/controls/spinner_style.h"

#include <QRgb>
#include <QVariantAnimation>
#include <QWidget>

namespace quorlan {

// The kit's indeterminate progress spinner: a turning open arc.
class AppSpinner : public QWidget {
    Q_OBJECT

public:
    AppSpinner(double size, QRgb colour, QWidget *parent = nullptr,
               const SpinnerStyle &style = SpinnerStyle::standard());

    double side() const { return size_; }
    QRgb colour() const { return colour_; }
    void setColour(QRgb colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Held by reference, so a style passed to the constructor must outlive the spinner.
    const SpinnerStyle &style_;
    double size_;
    QRgb colour_;
    QVariantAnimation turn_;
};

} // namespace quorlan
