#pragma once

#include <QString>
#include <array>

namespace quorlan::island {

// One line of the tester's manual checklist.
struct HarnessChecklistItem {
    const char *id;
    QString text;
};

// The checklist in the order the tester works through it.
const std::array<HarnessChecklistItem, 11> &harnessChecklist();

} // namespace quorlan::island
