#pragma once

#include "exam/runner/runner_icons_glyph.h"

#include <QPainterPath>
#include <vector>

namespace quorlan::sitting {

// A glyph's shapes as paths in view-box units, one per node in node order.
// Malformed path data throws SvgPathError.
std::vector<QPainterPath> buildLucidePaths(const LucideGlyph &glyph);

// The same paths, built once per glyph name and kept for the life of the
// process (UI thread only). A glyph whose data fails is not kept.
const std::vector<QPainterPath> &lucidePaths(const LucideGlyph &glyph);

} // namespace quorlan::sitting
