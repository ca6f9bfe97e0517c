#pragma once

#include <QString>

class QPainter;

namespace quorlan::sitting {

// Draws the named figure of the reference sheet as line art in the 120 x 90
// design space its labels use (the painter is already fitted to the box).
// The drawings are painted, not loaded: they are a handful of lines each.
void paintReferenceDrawing(QPainter &painter, const QString &drawing);

} // namespace quorlan::sitting
