#pragma once

#include "core/clock/instant.h"
#include "core/models/attempt_results.h"
#include "core/models/home_response.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace quorlan {

// How the score moved since the paper's previous sitting.
enum class ScoreChangeLook { first, rising, falling, same };

struct ScoreChange {
    QString text;
    ScoreChangeLook look = ScoreChangeLook::first;
};

// The change line under a practice-test score: the reply's delta, else the
// difference to the previous score; a first sitting without a previous one.
ScoreChange scoreChangeText(const PastpaperResult &result);

// `part` of `whole` as a whole percentage, halves away from zero; none for
// an empty whole.
std::optional<std::int64_t> roundedPercent(std::int64_t part, std::int64_t whole);

// "68%", or "—" for an empty whole.
QString percentText(std::int64_t part, std::int64_t whole);

// A score, or "—" when there is none.
QString scoreText(const std::optional<std::int64_t> &score);

// The local calendar date in US English: "Oct 11, 2026".
QString localDateText(Instant instant);

// The eyebrow over a practice-test score: title, subject and date in upper
// case, or "PAST PAPER" for an unknown paper.
QString pastpaperEyebrow(const std::optional<PastpaperRow> &paper);

// The tooltip and the accessible label of one cell of the question grid.
QString questionTooltip(const QuestionResult &question);
QString questionAccessibleLabel(const QuestionResult &question);

} // namespace quorlan
