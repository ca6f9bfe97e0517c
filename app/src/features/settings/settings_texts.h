#pragma once

#include <QString>

namespace quorlan {

class UnsentSummary;
class UpdateController;

// The "Updates" row's status for the controller's phase.
QString updateStatusText(const UpdateController &update);

// "Everything you did has reached Quorlan." or how many items wait.
QString unsentLineText(const UnsentSummary &summary);

} // namespace quorlan
