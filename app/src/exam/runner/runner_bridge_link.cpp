/*
 * Ties the runner to the content island bridge for the life of one link. The constructor repacks
 * the runner's hooks as the bridge's hooks, builds the bridge and attaches it; the destructor
 * detaches it. In between, requests are forwarded to the bridge, and page events come back through
 * the hooks. The factory lets the runner build such a link from its hooks alone.
 */
#include "exam/runner/runner_bridge_link.h"

#include "core/async/detached.h"
#include "exam/runner/content_island_bridge.h"

namespace quorlan::sitting {

RunnerBridgeLink::RunnerBridgeLink(ExamSession &engine, island::IslandHost &host,
                                   RunnerTools &tools, TimerScheduler &timers,
                                   RunnerIslandHooks hooks, Log log) {
    ContentIslandBridgeHooks bridgeHooks{
        .calculatorReserve = std::move(hooks.calculatorReserve),
        .islandCovered = [] { return false; },
        .selectionMade = std::move(hooks.onSelection),
        .selectionCleared = std::move(hooks.onSelectionCleared),
        .annotationClicked = std::move(hooks.onAnnotationClick),
        .keyPressed =
            [onKey = std::move(hooks.onKey)](const std::string &key) {
                // Calling an empty std::function throws, so a key is dropped here when the runner
                // set no key hook.
                if (onKey)
                    onKey(QString::fromStdString(key));
            },
        .focusChanged = std::move(hooks.onFocus),
        .log = std::move(log),
    };
    bridge_ =
        std::make_unique<ContentIslandBridge>(engine, host, tools, timers, std::move(bridgeHooks));
    bridge_->attach();
}

RunnerBridgeLink::~RunnerBridgeLink() {
    // Ends at once: it only stops listening and answers open selections.
    auto detaching = bridge_->detach();
}

void RunnerBridgeLink::releaseFocus() {
    // Nobody awaits this task: it runs detached, and the empty handler swallows a failure, so the
    // caller never learns of one.
    startDetached(bridge_->releaseFocus(), [](std::exception_ptr) {});
}

void RunnerBridgeLink::applyAnnotation(std::string_view op, std::optional<std::string> selectionId,
                                       std::optional<std::string> annotationId,
                                       std::optional<HighlightColor> colour,
                                       std::optional<UnderlineStyle> underline) {
    bridge_->applyAnnotation(op, std::move(selectionId), std::move(annotationId), colour,
                             underline);
}

QCoro::Task<IslandSelection> RunnerBridgeLink::requestSelection() {
    return bridge_->requestSelection();
}

RunnerIslandLinkFactory bridgeLinkFactory(ExamSession &engine, island::IslandHost &host,
                                          RunnerTools &tools, TimerScheduler &timers,
                                          RunnerBridgeLink::Log log) {
    // The four services are captured by reference and must outlive the factory as well as its
    // links. The log is copied into each link, not moved, so the factory can be called again.
    return [&engine, &host, &tools, &timers,
            log = std::move(log)](RunnerIslandHooks hooks) -> std::unique_ptr<RunnerIslandLink> {
        return std::make_unique<RunnerBridgeLink>(engine, host, tools, timers, std::move(hooks),
                                                  log);
    };
}

} // namespace quorlan::sitting
