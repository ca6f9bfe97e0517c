/*
 * Default link behaviour without a page: annotation requests do nothing, and a selection request
 * finishes at once with a default-constructed selection.
 */
#include "exam/runner/runner_screen_link.h"

namespace quorlan::sitting {

void RunnerIslandLink::applyAnnotation(std::string_view, std::optional<std::string>,
                                       std::optional<std::string>, std::optional<HighlightColor>,
                                       std::optional<UnderlineStyle>) {}

QCoro::Task<IslandSelection> RunnerIslandLink::requestSelection() {
    co_return IslandSelection{};
}

} // namespace quorlan::sitting
