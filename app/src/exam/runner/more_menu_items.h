#pragma once

#include "exam/runner/runner_icons_glyph.h"

#include <QString>
#include <functional>
#include <vector>

namespace quorlan {
class ExamSession;
}

namespace quorlan::sitting {

class RunnerTools;

// One entry of the More menu.
struct MoreMenuItem {
    QString id{};
    QString label{};
    const LucideGlyph *glyph = nullptr;
    std::function<void()> action{};
    bool active = false;
};

// The runner's own actions that the menu offers.
struct MoreMenuActions {
    // Opens the report dialog for the current question.
    std::function<void()> openReport{};
    // Resumes a paused practice test, else pauses it.
    std::function<void()> pauseOrResume{};
};

// The zoom after one step (+1 or -1) of 0.1, kept to two decimals and to
// 0.8 .. 1.6.
double zoomStep(double zoom, int step);

// The entries in their order, from the session's and the tools' state now;
// the runner builds them afresh on every rebuild. The report entry needs
// questions; pause needs a practice test.
std::vector<MoreMenuItem> moreMenuItems(ExamSession &session, RunnerTools &tools,
                                        const MoreMenuActions &actions);

} // namespace quorlan::sitting
