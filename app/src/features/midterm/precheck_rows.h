#pragma once

#include "core/native_bridge/native_records.h"
#include "features/midterm/precheck_copy.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {

// How a check row is marked: fine, something the student must fix, or a
// warning that does not stop the lock. `checking` is the one row shown
// before the first answer.
enum class PrecheckRowState { checking, ok, fix, warn };

// One line of the pre-check list.
struct PrecheckRow {
    // Stable while the row stands for the same thing: "checking", "screens",
    // "remote", "vm", "app:<exe>", "apps", "battery".
    QString id;
    PrecheckRowState state = PrecheckRowState::ok;
    QString title;
    std::optional<QString> hint{};
    // A listed app that can be closed from the page.
    struct CloseButton {
        std::string exe;
        QString accessibleLabel; // "Close <name>"
        bool closing = false;    // reads "Closing…" and is disabled
        bool operator==(const CloseButton &) const = default;
    };
    std::optional<CloseButton> close{};

    bool operator==(const PrecheckRow &) const = default;
};

// What the page lists for the last report and battery: before the first
// report only "Checking this computer…"; then screens, remote session,
// virtual machine, one row per listed app (or one that none is open) and the
// battery when one is known. `closing` is the exe being closed.
std::vector<PrecheckRow> precheckRows(const std::optional<PrecheckReport> &report,
                                      const std::optional<BatteryStatus> &battery,
                                      const PrecheckCopy &copy, bool strict,
                                      const std::optional<std::string> &closing);

// The battery percentage at or under which, off the charger, the row warns.
inline constexpr std::int64_t kLowBatteryPercent = 24;

} // namespace quorlan
