/*
 * Turns the facts gathered about a machine into a verdict and gives windowed programs a readable
 * name. assessMachine first matches running processes against the known apps, then, for a strict
 * check, adds the remaining windowed programs under the name windowedProgramName gives. The
 * process ids matched in the first pass keep the second from listing the same process under
 * another name.
 */
#include "lock/precheck.h"

#include "lock/known_apps.h"
#include "util/ascii.h"

#include <algorithm>
#include <set>

namespace quorlan::native {
namespace {

bool isListed(const std::vector<BlockedApp> &apps, std::string_view exe) {
    return std::any_of(apps.begin(), apps.end(),
                       [&](const BlockedApp &app) { return app.exe == exe; });
}

} // namespace

std::string windowedProgramName(const WindowedProgram &program) {
    if (program.exe == "explorer.exe")
        return "File Explorer";
    const std::string_view description = trimAscii(program.description);
    if (!description.empty())
        return std::string(description);
    // Without a description the file name serves: "foo.exe" becomes "Foo". A bare ".exe" would
    // leave nothing, so it is returned whole.
    std::string name = program.exe;
    if (name.ends_with(".exe"))
        name.resize(name.size() - 4);
    if (name.empty())
        return program.exe;
    if (name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

PrecheckReport assessMachine(const MachineFacts &facts, bool strict) {
    PrecheckReport report;
    // A count of zero is raised to one, so the report never shows a machine without displays.
    report.displays = std::max<std::uint32_t>(facts.displays, 1);
    report.remote = facts.remote;
    report.vm =
        facts.hypervisor || std::any_of(facts.firmwareTexts.begin(), facts.firmwareTexts.end(),
                                        [](const std::string &text) { return hasVmMarker(text); });

    std::set<std::int64_t> listedPids;
    for (const RunningProcess &process : facts.processes) {
        for (const std::string &name : process.names) {
            const KnownApp *app = findKnownApp(name);
            if (app == nullptr)
                continue;
            // Recorded even when the app is already shown, so the strict pass does not add a
            // second process of it.
            listedPids.insert(process.pid);
            const bool shown =
                std::any_of(report.apps.begin(), report.apps.end(), [&](const BlockedApp &listed) {
                    return listed.name == app->displayName;
                });
            if (!shown)
                report.apps.push_back({name, std::string(app->displayName), app->closable});
            break;
        }
    }

    if (strict) {
        std::set<std::int64_t> seen;
        std::vector<BlockedApp> windowed;
        for (const WindowedProgram &program : facts.windowed) {
            // insert fails for a pid already met, so a program with several windows is considered
            // once, by its first window.
            if (!seen.insert(program.pid).second || isSystemProgram(program.exe))
                continue;
            if (listedPids.contains(program.pid))
                continue;
            windowed.push_back({program.exe, windowedProgramName(program), true});
        }
        for (BlockedApp &app : windowed) {
            // Checked against the growing list, so two processes with the same exe give one entry.
            if (!isListed(report.apps, app.exe))
                report.apps.push_back(std::move(app));
        }
    }

    report.ok = !report.remote && report.displays <= 1 && report.apps.empty() && !report.vm;
    return report;
}

} // namespace quorlan::native
