#pragma once

#include "exam/runner/runner_style_metrics.h"

#include <QPainterPath>
#include <QRgb>
#include <QSizeF>
#include <QWidget>

namespace quorlan::sitting {

enum class CssBorderStyle { solid, dashed, dotted };

// A short sample line of a border style, as the style picker shows it: solid
// fills the box; dashed lays dashes of one length from the left edge, at
// least their own length apart, the last ending at the right edge when there
// are two or more; dotted puts small dots along the middle line.
class CssLine : public QWidget {
    Q_OBJECT

public:
    CssLine(QRgb colour, CssBorderStyle style, QWidget *parent = nullptr,
            const CssLineStyle &look = CssLineStyle::standard());

    QRgb colour() const { return colour_; }
    CssBorderStyle borderStyle() const { return style_; }
    void setColour(QRgb colour);
    void setBorderStyle(CssBorderStyle style);

    // The filled shape of the marks in a box of `size`.
    static QPainterPath marks(CssBorderStyle style, QSizeF size,
                              const CssLineStyle &look = CssLineStyle::standard());

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const CssLineStyle &look_;
    QRgb colour_;
    CssBorderStyle style_;
};

} // namespace quorlan::sitting
