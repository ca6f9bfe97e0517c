#pragma once

class QWidget;

namespace quorlan::sitting {

class RunnerTools;

// Escape closes the first open one of: the annotation toolbar, the more
// menu, the shortcuts help, the question navigator, the directions. The
// calculator, notes, reference and report panels stay: they hold work.
// False when none was open.
bool closeTopmostTool(RunnerTools &tools);

// A text field holds the keyboard: `focused` edits text or lies inside a
// control that does.
bool isInTextField(const QWidget *focused);

// `widget` is `box` or lies inside it (a hit path through the box).
bool liesWithin(const QWidget *widget, const QWidget *box);

} // namespace quorlan::sitting
