/*
 * Turns the last report about the computer and the last battery reading into the rows the
 * pre-check page lists. It keeps no state: the same input gives equal rows, which lets
 * PrecheckRowView::setRow() skip those that did not change. The small builders each make one row,
 * and precheckRows() decides which rows appear and in what order.
 */
#include "features/midterm/precheck_rows.h"

namespace quorlan {
namespace {

// Every count below 2 gives the ok row, 0 included; 3 gives "3 screens connected" with the state
// `fix`. Both outcomes share the id "screens", so it stays the same row when a monitor is
// unplugged.
PrecheckRow screensRow(std::int64_t displays) {
    if (displays < 2)
        return {.id = QStringLiteral("screens"),
                .state = PrecheckRowState::ok,
                .title = QStringLiteral("One screen")};
    return {.id = QStringLiteral("screens"),
            .state = PrecheckRowState::fix,
            .title = QString::number(displays) + QStringLiteral(" screens connected"),
            .hint = QStringLiteral("Disconnect the second monitor or projector.")};
}

// An app row has either a button or a hint, never both: a closable app gets the button, and one
// that is not closable tells the student to close it by hand. The id is built from the exe, not
// the display name.
PrecheckRow appRow(const BlockedApp &app, const std::optional<std::string> &closing) {
    const QString name = QString::fromStdString(app.name);
    PrecheckRow row{.id = QStringLiteral("app:") + QString::fromStdString(app.exe),
                    .state = PrecheckRowState::fix,
                    .title = QStringLiteral("Close ") + name};
    // An empty `closing` equals no exe, so nothing reads as closing then. With "a.exe" in it, only
    // a row whose exe is exactly "a.exe" does.
    if (app.closable)
        row.close = PrecheckRow::CloseButton{.exe = app.exe,
                                             .accessibleLabel = QStringLiteral("Close ") + name,
                                             .closing = closing == app.exe};
    else
        row.hint = QStringLiteral("Close ") + name +
                   QStringLiteral(" from the system tray, then come back.");
    return row;
}

// An unknown percentage is shown as a dash, as in "Battery —%", and does not lead to a warning.
PrecheckRow batteryRow(const BatteryStatus &battery) {
    QString title = QStringLiteral("Battery ") +
                    (battery.percent ? QString::number(*battery.percent) : QStringLiteral("—")) +
                    QStringLiteral("%");
    if (battery.charging)
        title += QStringLiteral(", charging");
    // Off the charger 24 warns and 25 does not; on the charger even 5 is fine. The percentage is
    // tested for presence before it is read.
    const bool low = !battery.charging && battery.percent && *battery.percent <= kLowBatteryPercent;
    if (!low)
        return {.id = QStringLiteral("battery"), .state = PrecheckRowState::ok, .title = title};
    return {.id = QStringLiteral("battery"),
            .state = PrecheckRowState::warn,
            .title = title,
            .hint = QStringLiteral("Plug in your charger before you start.")};
}

} // namespace

std::vector<PrecheckRow> precheckRows(const std::optional<PrecheckReport> &report,
                                      const std::optional<BatteryStatus> &battery,
                                      const PrecheckCopy &copy, bool strict,
                                      const std::optional<std::string> &closing) {
    // Until a report exists the battery is left out as well, even if its reading is already known.
    if (!report)
        return {{.id = QStringLiteral("checking"),
                 .state = PrecheckRowState::checking,
                 .title = QStringLiteral("Checking this computer…")}};
    std::vector<PrecheckRow> rows;
    rows.push_back(screensRow(report->displays));
    if (report->remote)
        rows.push_back({.id = QStringLiteral("remote"),
                        .state = PrecheckRowState::fix,
                        .title = QStringLiteral("Remote Desktop session"),
                        .hint = copy.remoteDesktopHint});
    if (report->vm)
        rows.push_back({.id = QStringLiteral("vm"),
                        .state = PrecheckRowState::fix,
                        .title = QStringLiteral("Virtual machine"),
                        .hint = copy.virtualMachineHint});
    for (const BlockedApp &app : report->apps)
        rows.push_back(appRow(app, closing));
    // Stands in for the app rows, so the list always says something about apps. `strict` changes
    // only this wording, not which apps are listed.
    if (report->apps.empty())
        rows.push_back({.id = QStringLiteral("apps"),
                        .state = PrecheckRowState::ok,
                        .title = strict ? QStringLiteral("No other apps open")
                                        : QStringLiteral("No chat or screen-sharing apps open")});
    // No reading means no row at all, unlike a reading without a percentage.
    if (battery)
        rows.push_back(batteryRow(*battery));
    return rows;
}

} // namespace quorlan
