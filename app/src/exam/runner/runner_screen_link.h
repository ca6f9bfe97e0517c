#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace quorlan::sitting {

// What the runner wants to hear from the content island: the keys the page
// reports (its key names), where the keyboard is, and a selection cleared.
struct RunnerIslandHooks {
    std::function<void(const QString &keyName)> onKey;
    std::function<void(bool inIsland)> onFocus;
    std::function<void()> onSelectionCleared;
};

// The runner's side of the piece that keeps the content island in step with
// the engine. The runner makes it once through the factory it is given,
// keeps it for its life and drops it when it goes.
class RunnerIslandLink {
public:
    virtual ~RunnerIslandLink() = default;
    // Hands the keyboard back from the page to the application, unawaited.
    virtual void releaseFocus() = 0;
};

using RunnerIslandLinkFactory =
    std::function<std::unique_ptr<RunnerIslandLink>(RunnerIslandHooks hooks)>;

} // namespace quorlan::sitting
