#pragma once

#include "exam/runner/runner_icons_glyph.h"

#include <QRectF>
#include <QRgb>
#include <optional>

class QPainter;

namespace quorlan::sitting {

// Paints a glyph's cached paths scaled from the 24-unit view box into a box:
// each shape filled first when a fill is given, then stroked with round caps
// and joins 2 view-box units wide (1 pixel at size 12, 1.5 at 18).
class LucidePainter {
public:
    static constexpr double kViewBox = 24;
    static constexpr double kStrokeWidth = 2;

    LucidePainter(const LucideGlyph &glyph, QRgb stroke, std::optional<QRgb> fill = std::nullopt);

    // Throws SvgPathError when the glyph's data is malformed.
    void paint(QPainter &painter, const QRectF &box) const;

private:
    const LucideGlyph *glyph_;
    QRgb stroke_;
    std::optional<QRgb> fill_;
};

} // namespace quorlan::sitting
