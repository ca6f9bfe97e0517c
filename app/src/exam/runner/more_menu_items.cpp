/*
 * Turns the present state of the session and tools into the list of More menu entries, and works
 * out zoom steps. Labels, glyphs and active marks are snapshots taken when the list is built,
 * while the actions work on the live objects when tapped. The lambdas hold session and tools by
 * reference, so both must outlive the entries.
 */
#include "exam/runner/more_menu_items.h"

#include "exam/engine/session/exam_session.h"
#include "exam/runner/runner_tools.h"

#include <algorithm>

namespace quorlan::sitting {
namespace {

constexpr double kZoomStep = 0.1;
constexpr double kZoomMin = 0.8;
constexpr double kZoomMax = 1.6;

} // namespace

double zoomStep(double zoom, int step) {
    // Through two decimals, so 1.1 + 0.1 is exactly 1.2.
    const double candidate = QString::number(zoom + step * kZoomStep, 'f', 2).toDouble();
    // At the ends a step changes nothing: 1.6 + 0.1 gives 1.70, which is clamped back to 1.6.
    return std::clamp(candidate, kZoomMin, kZoomMax);
}

std::vector<MoreMenuItem> moreMenuItems(ExamSession &session, RunnerTools &tools,
                                        const MoreMenuActions &actions) {
    std::vector<MoreMenuItem> items;
    const bool highlighter = session.highlighterOn();
    items.push_back(
        {QStringLiteral("highlighter"),
         highlighter ? QStringLiteral("Highlighter: On") : QStringLiteral("Highlighter: Off"),
         &lucide::kHighlighter, [&session] { session.toggleHighlighter(); }, highlighter});
    items.push_back({QStringLiteral("notes"), QStringLiteral("Notes"), &lucide::kStickyNote,
                     [&tools] { tools.toggleNotes(); }, tools.notesOpen()});
    // openReport is copied as it is: an empty one still yields a row, whose tap then only closes
    // the menu.
    if (!session.questions().empty())
        items.push_back({QStringLiteral("report"), QStringLiteral("Report a problem"),
                         &lucide::kFlag, actions.openReport});
    // The zoom is read at the tap, not here, so each step starts from the value then in force.
    items.push_back({QStringLiteral("zoomIn"), QStringLiteral("Zoom in"), &lucide::kZoomIn,
                     [&session] { session.setZoom(zoomStep(session.zoom(), 1)); }});
    items.push_back({QStringLiteral("zoomOut"), QStringLiteral("Zoom out"), &lucide::kZoomOut,
                     [&session] { session.setZoom(zoomStep(session.zoom(), -1)); }});
    if (session.kind() == ExamKind::pastpaper) {
        const bool paused = session.isPaused();
        items.push_back({QStringLiteral("pause"),
                         paused ? QStringLiteral("Resume") : QStringLiteral("Pause"),
                         paused ? &lucide::kPlay : &lucide::kPause, actions.pauseOrResume});
    }
    items.push_back({QStringLiteral("help"), QStringLiteral("Keyboard shortcuts"),
                     &lucide::kKeyboard, [&tools] { tools.toggleHelp(); }});
    return items;
}

} // namespace quorlan::sitting
