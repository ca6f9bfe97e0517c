#pragma once

#include "core/models/json_reader.h"

#include <optional>
#include <vector>

namespace quorlan::island {

// The 95th percentile of the next-question time that the island must keep.
inline constexpr double kNextP95BudgetMs = 50.0;

// The nearest-rank percentile: for p in (0, 1] the k-th smallest sample,
// k = ceil(p * n) clamped to 1..n; none without samples.
std::optional<double> nearestRankPercentile(const std::vector<double> &samples, double p);

// One decimal, halves away from zero: the precision of every figure that the
// report writes.
double roundedTenth(double value);

// The figures of one subject in one timing run.
struct SubjectTimings {
    std::optional<double> moduleLoadMs;
    // The island's own load time, as it reported it.
    std::optional<double> islandModuleLoadMs;
    int failedQuestions = 0;
    std::optional<double> firstRenderMs;
    std::vector<double> nextSamples;
    // The island's own figure for the same steps, in the same order.
    std::vector<double> islandNextSamples;
    int timeouts = 0;

    std::optional<double> nextP50() const { return nearestRankPercentile(nextSamples, 0.5); }
    std::optional<double> nextP95() const { return nearestRankPercentile(nextSamples, 0.95); }
    std::optional<double> nextMax() const;

    Json toJson() const;
};

} // namespace quorlan::island
