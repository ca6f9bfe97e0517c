#pragma once

#include "exam/runner/runner_style_metrics.h"

#include <QPainterPath>
#include <QRectF>
#include <QRgb>
#include <QWidget>

namespace quorlan::sitting {

// A box with a dashed rounded outline behind its one child, which sits 1 in
// from every side. Dashes and gaps share each contour of the outline evenly,
// each close to half the style's period, so the pattern closes without a
// seam; even a contour shorter than that period gets one dash.
class CssBorderBox : public QWidget {
    Q_OBJECT

public:
    CssBorderBox(QRgb colour, double radius, QWidget *child, QWidget *parent = nullptr,
                 const CssBorderBoxStyle &style = CssBorderBoxStyle::standard());

    QRgb colour() const { return colour_; }
    double radius() const { return radius_; }
    void setColour(QRgb colour);
    void setRadius(double radius);

    // How many dashes a contour of `length` gets.
    static int dashCount(double length,
                         const CssBorderBoxStyle &style = CssBorderBoxStyle::standard());
    // The outline's centre line in a box of `area`.
    static QPainterPath outline(const QRectF &area, double radius,
                                const CssBorderBoxStyle &style = CssBorderBoxStyle::standard());
    // The filled shape of every dash.
    static QPainterPath dashes(const QRectF &area, double radius,
                               const CssBorderBoxStyle &style = CssBorderBoxStyle::standard());

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const CssBorderBoxStyle &style_;
    QRgb colour_;
    double radius_;
};

} // namespace quorlan::sitting
