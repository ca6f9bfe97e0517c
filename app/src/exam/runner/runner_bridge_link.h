#pragma once

#include "exam/runner/runner_screen_link.h"

#include <functional>
#include <memory>
#include <string>

namespace quorlan {
class ExamSession;
class TimerScheduler;
} // namespace quorlan

namespace quorlan::island {
class IslandHost;
}

namespace quorlan::sitting {

class ContentIslandBridge;
class RunnerTools;

// The runner's island link over the real content island bridge: the bridge
// is attached for the link's life, the page's events reach the runner
// through the hooks and the runner's requests reach the page. The island is
// never hidden for the runner's overlays: they are drawn over it.
class RunnerBridgeLink final : public RunnerIslandLink {
public:
    using Log = std::function<void(const std::string &category, const std::string &text)>;

    // Everything given must outlive the link.
    RunnerBridgeLink(ExamSession &engine, island::IslandHost &host, RunnerTools &tools,
                     TimerScheduler &timers, RunnerIslandHooks hooks, Log log);
    ~RunnerBridgeLink() override;

    void releaseFocus() override;
    void applyAnnotation(std::string_view op, std::optional<std::string> selectionId,
                         std::optional<std::string> annotationId,
                         std::optional<HighlightColor> colour,
                         std::optional<UnderlineStyle> underline) override;
    QCoro::Task<IslandSelection> requestSelection() override;

    ContentIslandBridge &bridge() const { return *bridge_; }

private:
    std::unique_ptr<ContentIslandBridge> bridge_;
};

// The factory the runner uses when its sitting gives none.
RunnerIslandLinkFactory bridgeLinkFactory(ExamSession &engine, island::IslandHost &host,
                                          RunnerTools &tools, TimerScheduler &timers,
                                          RunnerBridgeLink::Log log);

} // namespace quorlan::sitting
