#pragma once

#include "exam/engine/session/exam_enums.h"

#include <QString>

namespace quorlan::sittingtexts {

// What the practice sitting's own pages say.
inline constexpr const char *kLoading = "Loading exam…";
inline constexpr const char *kSaving = "Saving your progress…";
inline constexpr const char *kTryAgain = "Try again";
inline constexpr const char *kBackToHome = "Back to Home";
inline constexpr const char *kIslandUnavailableTitle = "Questions can’t be shown on this computer";

// The load-problem page's title for the problem's kind.
QString loadProblemTitle(EngineProblemKind kind);
// The island-unavailable page's body, naming the website to install from.
QString islandUnavailableBody(const QString &domain);

} // namespace quorlan::sittingtexts
