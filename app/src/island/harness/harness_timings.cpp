/*
 * Turns the raw samples of a timing run into percentiles and a JSON report. Samples stay unrounded
 * until toJson writes them, so rounding doesn't affect which sample a percentile picks.
 */
#include "island/harness/harness_timings.h"

#include <algorithm>
#include <cmath>

namespace quorlan::island {

namespace {
// A missing figure becomes an explicit null, so its key stays in the report and can't be mistaken
// for a time of zero.
Json roundedOrNull(const std::optional<double> &value) {
    return value ? Json(roundedTenth(*value)) : Json(nullptr);
}
} // namespace

std::optional<double> nearestRankPercentile(const std::vector<double> &samples, double p) {
    if (samples.empty())
        return std::nullopt;
    // Sorting a copy leaves the caller's samples in the order they were recorded.
    std::vector<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    const auto n = static_cast<long>(sorted.size());
    // Ten samples at p = 0.95 give ceil(9.5) = 10, the largest; four at 0.5 give 2, the lower
    // middle one, with no averaging.
    const long k = std::clamp(static_cast<long>(std::ceil(p * static_cast<double>(n))), 1L, n);
    return sorted[static_cast<std::size_t>(k - 1)];
}

double roundedTenth(double value) {
    // std::round rounds halves away from zero.
    return std::round(value * 10.0) / 10.0;
}

std::optional<double> SubjectTimings::nextMax() const {
    if (nextSamples.empty())
        return std::nullopt;
    return *std::max_element(nextSamples.begin(), nextSamples.end());
}

Json SubjectTimings::toJson() const {
    Json next = Json::object();
    next["n"] = nextSamples.size();
    next["p50"] = roundedOrNull(nextP50());
    next["p95"] = roundedOrNull(nextP95());
    next["max"] = roundedOrNull(nextMax());
    next["islandP50"] = roundedOrNull(nearestRankPercentile(islandNextSamples, 0.5));
    next["islandP95"] = roundedOrNull(nearestRankPercentile(islandNextSamples, 0.95));
    next["timeouts"] = timeouts;

    Json json = Json::object();
    json["moduleLoadMs"] = roundedOrNull(moduleLoadMs);
    json["islandModuleLoadMs"] = islandModuleLoadMs ? Json(*islandModuleLoadMs) : Json(nullptr);
    json["failedQuestions"] = failedQuestions;
    json["firstRenderMs"] = roundedOrNull(firstRenderMs);
    json["next"] = std::move(next);
    return json;
}

} // namespace quorlan::island
