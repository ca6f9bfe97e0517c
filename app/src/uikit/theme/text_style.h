#pragma once

#include "uikit/theme/app_palette.h"

#include <QFont>
#include <QRectF>
#include <QRgb>
#include <QString>

class QPainter;

namespace quorlan {

// One named text look. It carries no family: the family comes from the
// ambient font of the widget that draws it ("Geist", or "Plus Jakarta Sans"
// below a BoardFace).
struct TextStyle {
    double size = 14;
    int weight = 500;
    double letterSpacing = 0; // logical pixels
    double height = 1.5;      // line height as a multiple of the size
    QRgb colour = palette::kInk;

    // The ambient font with this style's size, weight and spacing.
    QFont font(const QFont &ambient) const;
    // One line's height, the extra leading spread evenly above and below.
    double lineHeight() const { return size * height; }

    TextStyle withSize(double value) const;
    TextStyle withWeight(int value) const;
    TextStyle withColour(QRgb value) const;
    TextStyle withHeight(double value) const;
    TextStyle withLetterSpacing(double value) const;

    // Draws one run of text in `box` with this style over `ambient`.
    void paint(QPainter &painter, const QFont &ambient, const QRectF &box, int flags,
               const QString &text) const;
    double width(const QFont &ambient, const QString &text) const;

    bool operator==(const TextStyle &) const = default;
};

} // namespace quorlan
