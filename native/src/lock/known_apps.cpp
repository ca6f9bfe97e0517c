/*
 * Holds fixed tables of program names and virtual-machine markers and searches them linearly.
 * Program lookups compare whole names and do not fold case, so callers must pass lower case; the
 * marker lookup lowers its text itself and accepts a match anywhere inside it. The tables are
 * constant, so lookups share no mutable state and a returned KnownApp pointer stays valid for the
 * whole process.
 */
#include "lock/known_apps.h"

#include "util/ascii.h"

#include <algorithm>
#include <array>

namespace quorlan::native {
namespace {

// Each name list is an array of its own because KnownApp keeps only a span over it, which needs
// storage that lives as long as the table.
constexpr std::string_view kTelegram[] = {"telegram.exe", "telegram-desktop", "telegram"};
constexpr std::string_view kDiscord[] = {"discord.exe", "discord", "discordptb", "discordcanary"};
constexpr std::string_view kSlack[] = {"slack.exe", "slack"};
constexpr std::string_view kSkype[] = {"skype.exe", "skypeforlinux", "skype"};
constexpr std::string_view kZoom[] = {"zoom.exe", "zoom", "zoom.real"};
constexpr std::string_view kMsTeams[] = {"ms-teams.exe", "teams-for-linux"};
constexpr std::string_view kTeams[] = {"teams.exe", "teams", "teams-insiders"};
constexpr std::string_view kAnyDesk[] = {"anydesk.exe", "anydesk"};
constexpr std::string_view kTeamViewer[] = {"teamviewer.exe", "teamviewer", "teamviewerd"};
constexpr std::string_view kParsec[] = {"parsecd.exe", "parsecd"};
constexpr std::string_view kObs64[] = {"obs64.exe"};
constexpr std::string_view kObs32[] = {"obs32.exe"};
constexpr std::string_view kObs[] = {"obs.exe", "obs"};
constexpr std::string_view kShareX[] = {"sharex.exe"};
constexpr std::string_view kSnagitEditor[] = {"snagiteditor.exe"};
constexpr std::string_view kSnagit32[] = {"snagit32.exe"};
constexpr std::string_view kCamtasia[] = {"camtasia.exe"};

// Adding a row means raising the count. Rows may share a display name, and the first row
// containing the name wins.
constexpr std::array<KnownApp, 17> kKnownApps{{
    {kTelegram, "Telegram"},
    {kDiscord, "Discord"},
    {kSlack, "Slack"},
    {kSkype, "Skype"},
    {kZoom, "Zoom"},
    {kMsTeams, "Microsoft Teams"},
    {kTeams, "Microsoft Teams"},
    {kAnyDesk, "AnyDesk"},
    {kTeamViewer, "TeamViewer"},
    {kParsec, "Parsec"},
    {kObs64, "OBS Studio"},
    {kObs32, "OBS Studio"},
    {kObs, "OBS Studio"},
    {kShareX, "ShareX"},
    {kSnagitEditor, "Snagit"},
    {kSnagit32, "Snagit"},
    {kCamtasia, "Camtasia"},
}};

constexpr std::array<std::string_view, 13> kSystemPrograms{
    "textinputhost.exe",
    "searchhost.exe",
    "searchapp.exe",
    "startmenuexperiencehost.exe",
    "shellexperiencehost.exe",
    "lockapp.exe",
    "dwm.exe",
    "csrss.exe",
    "winlogon.exe",
    "logonui.exe",
    "consent.exe",
    "quorlan.exe",
    "quorlan",
};

// Entries must be lower case to match the lowered text: "QEMU Standard PC" becomes "qemu standard
// pc" and matches "qemu". Keep the count exact, since a surplus element would be an empty marker,
// which is found in every text.
constexpr std::array<std::string_view, 10> kVmMarkers{
    "vmware",  "virtualbox",      "vbox",      "qemu",  "kvm", "xen",
    "hyper-v", "virtual machine", "parallels", "bochs",
};

} // namespace

const KnownApp *findKnownApp(std::string_view lowerName) {
    for (const KnownApp &app : kKnownApps) {
        if (std::find(app.names.begin(), app.names.end(), lowerName) != app.names.end())
            return &app;
    }
    return nullptr;
}

bool isSystemProgram(std::string_view lowerName) {
    return std::find(kSystemPrograms.begin(), kSystemPrograms.end(), lowerName) !=
           kSystemPrograms.end();
}

bool hasVmMarker(std::string_view text) {
    const std::string lower = asciiLower(text);
    return std::any_of(kVmMarkers.begin(), kVmMarkers.end(), [&](std::string_view marker) {
        return lower.find(marker) != std::string::npos;
    });
}

} // namespace quorlan::native
