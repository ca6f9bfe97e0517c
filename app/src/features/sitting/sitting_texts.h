#pragma once

#include "exam/engine/session/exam_enums.h"

#include <QString>

namespace quorlan::sittingtexts {

// What the practice sitting's own pages say.
inline constexpr const char *kLoading = "Loading exam…";
inline constexpr const char *kSaving = "Saving your progress…";
inline constexpr const char *kTryAgain = "Try again";
inline constexpr const char *kBackToHome = "Back to Home";
inline constexpr const char *kPrecheckTitle = "Get this computer ready";
inline constexpr const char *kResumeTitle = "Resume your test";
inline constexpr const char *kPrecheckLead =
    "When you continue, Quorlan locks this computer until your test ends. Other apps, "
    "notifications, screenshots and copying are turned off.";
inline constexpr const char *kRemoteRow =
    "Take the test on this computer itself, not over Remote Desktop.";
inline constexpr const char *kVirtualMachineRow = "Tests can't be taken inside a virtual machine.";
inline constexpr const char *kLockAndStart = "Lock and start";
inline constexpr const char *kLockAndContinue = "Lock and continue";
inline constexpr const char *kIslandUnavailableTitle = "Questions can’t be shown on this computer";

// The load-problem page's title for the problem's kind.
QString loadProblemTitle(EngineProblemKind kind);
// The island-unavailable page's body, naming the website to install from.
QString islandUnavailableBody(const QString &domain);

} // namespace quorlan::sittingtexts
