/*
 * Collects the facts the pre-check is judged on from replaceable sources: the environment, logind,
 * X11 and the /proc and /sys trees. gather asks them in turn; where a source gives no answer it
 * adds a line to unreadable and goes on, so one failed probe does not stop the rest. systemSources
 * fills in the running system's functions and leaves root at its default.
 */
#include "platform/linux/linux_precheck_probe.h"

#include "lock/known_apps.h"
#include "platform/linux/linux_processes.h"
#include "platform/linux/x11_client_windows.h"
#include "platform/linux/x11_window_system.h"

#include <cstdlib>
#include <systemd/sd-login.h>

namespace quorlan::native {

bool remoteByEnvironment(const std::function<const char *(const char *)> &env) {
    for (const char *name :
         {"SSH_CONNECTION", "SSH_CLIENT", "SSH_TTY", "XRDP_SESSION", "XRDP_SOCKET_PATH"}) {
        const char *value = env(name);
        // A variable set to an empty string counts as unset.
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

std::optional<bool> remoteByLogind() {
    char *session = nullptr;
    // Pid 0 means the calling process. The session name is allocated for the caller, hence the
    // free below.
    if (sd_pid_get_session(0, &session) < 0 || session == nullptr)
        return std::nullopt;
    const int remote = sd_session_is_remote(session);
    std::free(session);
    // A negative value is an error code, kept apart from 0, which means a local session.
    if (remote < 0)
        return std::nullopt;
    return remote > 0;
}

LinuxPrecheckProbe::Sources LinuxPrecheckProbe::systemSources(std::int64_t ownProcess) {
    Sources sources;
    sources.env = [](const char *name) { return std::getenv(name); };
    sources.logindRemote = remoteByLogind;
    sources.displays = []() -> std::optional<std::uint32_t> {
        const char *display = std::getenv("DISPLAY");
        // Without DISPLAY the answer is none rather than a number, so gather can tell an unknown
        // count from a single display.
        if (display == nullptr || *display == '\0')
            return std::nullopt;
        return static_cast<std::uint32_t>(X11WindowSystem().monitorCount());
    };
    sources.windows = [ownProcess] { return X11WindowCloser(ownProcess).listAppWindows(); };
    return sources;
}

LinuxPrecheckProbe::LinuxPrecheckProbe(Sources sources)
    : sources_(std::move(sources)) {}

MachineFacts LinuxPrecheckProbe::gather(bool strict) {
    MachineFacts facts;
    if (const auto displays = sources_.displays())
        facts.displays = *displays;
    else
        facts.unreadable.push_back("the displays (no X11 display; counted as one)");

    // Asked before the environment is looked at, so a failed query is noted even when a variable
    // already shows a remote session.
    const std::optional<bool> logind = sources_.logindRemote();
    if (!logind)
        facts.unreadable.push_back("the login session (logind)");
    // Either source is enough for a remote verdict; an unknown logind answer counts as not remote.
    facts.remote = remoteByEnvironment(sources_.env) || logind.value_or(false);

    if (auto firmware = readFirmwareTexts(sources_.root))
        facts.firmwareTexts = std::move(*firmware);
    else
        facts.unreadable.push_back("the firmware description (/sys/class/dmi/id)");

    LinuxProcesses processes(sources_.root);
    if (const auto hypervisor = processes.hypervisorFlag())
        facts.hypervisor = *hypervisor;
    else
        facts.unreadable.push_back("the CPU flags (/proc/cpuinfo)");
    if (auto running = processes.list())
        facts.processes = std::move(*running);
    else
        facts.unreadable.push_back("the process list (/proc)");

    if (strict) {
        if (const auto windows = sources_.windows()) {
            for (const AppWindow &window : *windows) {
                // A window whose process has no readable executable is left out without a note.
                // The window class serves as the description.
                if (auto exe = processes.executableName(window.pid))
                    facts.windowed.push_back({window.pid, std::move(*exe), window.windowClass});
            }
        } else {
            facts.unreadable.push_back("the windows of other programs (no X11 display)");
        }
    }
    return facts;
}

} // namespace quorlan::native
