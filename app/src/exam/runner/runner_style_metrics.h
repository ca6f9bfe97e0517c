#pragma once

#include "exam/runner/runner_style_palette.h"

#include <QRgb>
#include <QSizeF>
#include <array>

namespace quorlan {
class DashedRRectPainter;
}

namespace quorlan::sitting {

// The ring spinner of status screens, the graphing calculator and busy
// buttons: a track circle and a quarter arc turning once a second.
struct RunnerSpinnerStyle {
    int size;      // the spinner is a size × size square
    double stroke; // the ring's width, inside the square
    QRgb track;
    QRgb arc;
    int periodMs = 1000;
    // Where the arc starts before turning, and how far it reaches (degrees,
    // clockwise on screen from three o'clock).
    double arcStartDegrees = -135;
    double arcSweepDegrees = 90;

    // A status screen's spinner in the screen's accent colour.
    static RunnerSpinnerStyle statusScreen(QRgb accent);
    // The graphing calculator's while it is not ready.
    static const RunnerSpinnerStyle &graphingCalculator();
    // A busy button's, in the button's text colour over a faint track of it.
    static RunnerSpinnerStyle busyButton(QRgb textColour);
};

// The thin multicoloured strip under the header and above the footer:
// segments of one length with a gap between, cycling through four colours,
// the last one cut at the right edge.
struct ColorRuleStyle {
    double height;
    double segment;
    double gap;
    std::array<QRgb, 4> colours;

    double pitch() const { return segment + gap; }

    static const ColorRuleStyle &standard();
};

// The short sample lines that show a border style (solid, dashed, dotted).
struct CssLineStyle {
    QSizeF size;
    double dash;       // a dash's length
    double minimumGap; // dashes stay at least this far apart
    double dotRadius;  // dots sit on the middle line
    double dotPitch;   // from one dot's centre to the next
    double firstDotX;  // the first dot's centre

    static const CssLineStyle &standard();
};

// The dashed outline of a box whose dashes and gaps share its perimeter
// evenly, each close to half a period.
struct CssBorderBoxStyle {
    double stroke;
    double period;  // one dash and one gap, before evening out
    double padding; // around the child

    static const CssBorderBoxStyle &standard();
};

// The dashed frame of the runner's empty panels: the kit's empty-state
// frame (hairline, corner radius 22, 1.5 wide, dashes of 6 every 10).
const DashedRRectPainter &runnerDashedFrame();

} // namespace quorlan::sitting
