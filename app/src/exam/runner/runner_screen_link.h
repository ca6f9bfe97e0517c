#pragma once

#include "core/models/annotation.h"
#include "exam/runner/content_island_bridge.h"
#include "island_messages.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <string_view>

namespace quorlan::sitting {

// What the runner wants to hear from the content island: the keys the page
// reports (its key names), where the keyboard is, a selection made or
// cleared and a click on an annotation; and what it tells the island: the
// width to keep free for the calculator panel.
struct RunnerIslandHooks {
    std::function<void(const QString &keyName)> onKey;
    std::function<void(bool inIsland)> onFocus;
    std::function<void()> onSelectionCleared;
    std::function<void(const island::SelectionMessage &)> onSelection;
    std::function<void(const island::AnnotClickMessage &)> onAnnotationClick;
    // 0, 500 or 760 logical pixels.
    std::function<double()> calculatorReserve;
};

// The runner's side of the piece that keeps the content island in step with
// the engine. The runner makes it once through the factory it is given,
// keeps it for its life and drops it when it goes.
class RunnerIslandLink {
public:
    virtual ~RunnerIslandLink() = default;
    // Hands the keyboard back from the page to the application, unawaited.
    virtual void releaseFocus() = 0;
    // Asks the page to highlight, underline or remove a selection or an
    // annotation. A link that cannot reach a page ignores it.
    virtual void applyAnnotation(std::string_view op, std::optional<std::string> selectionId,
                                 std::optional<std::string> annotationId,
                                 std::optional<HighlightColor> colour,
                                 std::optional<UnderlineStyle> underline);
    // The page's current selection; without a page, no text.
    virtual QCoro::Task<IslandSelection> requestSelection();
};

using RunnerIslandLinkFactory =
    std::function<std::unique_ptr<RunnerIslandLink>(RunnerIslandHooks hooks)>;

} // namespace quorlan::sitting
