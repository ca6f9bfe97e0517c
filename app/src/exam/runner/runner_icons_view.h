#pragma once

#include "exam/runner/runner_icons_glyph.h"

#include <QRgb>
#include <QWidget>
#include <optional>

namespace quorlan::sitting {

// A runner icon: a size × size square that shows a glyph in a stroke colour,
// optionally filled. It takes no pointer events, so a click lands on the
// control that holds it. Changes repaint in place.
class LucideIcon : public QWidget {
    Q_OBJECT

public:
    LucideIcon(const LucideGlyph &glyph, int size, QRgb colour,
               std::optional<QRgb> fill = std::nullopt, QWidget *parent = nullptr);

    const LucideGlyph &glyph() const { return *glyph_; }
    QRgb colour() const { return colour_; }
    std::optional<QRgb> fill() const { return fill_; }

    void setGlyph(const LucideGlyph &glyph);
    void setColour(QRgb colour);
    void setFill(std::optional<QRgb> fill);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const LucideGlyph *glyph_;
    QRgb colour_;
    std::optional<QRgb> fill_;
};

} // namespace quorlan::sitting
