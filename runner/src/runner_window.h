#pragma once

#include "window_placement.h"

namespace quorlan::runner {

// What the window channel asks of the main window.
class RunnerWindow {
public:
    virtual ~RunnerWindow() = default;

    // Restores a minimised window and brings a shown one to the front; a
    // window not yet shown is left alone.
    virtual void focusWindow() = 0;
    // Full screen over the whole monitor, keeping the state to return to;
    // false for a window without its title bar.
    virtual bool enterFullscreen() = 0;
    // Back to the kept state; false when there is none.
    virtual bool exitFullscreen() = 0;
    // False when the window has no title bar or the rectangle is not usable
    // on any monitor.
    virtual bool restorePlacement(const NormalPlacement &placement) = 0;
};

} // namespace quorlan::runner
