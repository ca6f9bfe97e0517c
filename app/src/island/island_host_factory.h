#pragma once

#include "island/island_host.h"
#include "island/island_kind.h"

#include <QProcessEnvironment>
#include <QString>
#include <functional>
#include <memory>

namespace quorlan {
class TimerScheduler;
}

namespace quorlan::island {

// Makes a new host for an island kind; hosts are never shared or reused.
// The caller owns the host: it opens it and disposes it when the island is
// no longer shown.
using IslandHostMaker = std::function<std::unique_ptr<IslandHost>(IslandKind)>;

// Which kind of host a run uses for all its islands.
enum class IslandHostMode {
    texture,     // Windows: a web view of the plug-in rendered into a texture
    macos,       // macOS: the platform web view over the bundle's island folder
    fake,        // the toolkit's test mode: no web view, no page
    webview,     // Linux: the web-view host over the plug-in's channels
    unavailable, // no pages or no plug-in: every island reports it at open
};

const char *islandHostModeName(IslandHostMode mode);

enum class IslandPlatform { windows, macos, linuxDesktop };

// The platform this build runs on.
IslandPlatform currentIslandPlatform();

// The variable of the toolkit's test mode. For the choice of host its
// presence alone counts, whatever its value.
inline constexpr const char *kToolkitTestModeVariable = "QN_TOOLKIT_TEST";

// The hosts that sit on the web view plug-in. They are made by the plug-in's
// application side and handed in here at start-up; a maker left empty means
// that this copy has no such plug-in.
struct WebviewHostMakers {
    IslandHostMaker webview;
    IslandHostMaker texture;
    IslandHostMaker macos;
};

// What the choice of mode depends on, read once when the factory runs.
struct IslandHostChoice {
    bool testMode = false;
    IslandPlatform platform = IslandPlatform::linuxDesktop;
    // The island folder holds "content.html".
    bool pagesPresent = false;
    // The chosen platform's host was handed in (its plug-in is there).
    bool webviewPresent = false;
    bool texturePresent = false;
    bool macosPresent = false;
};

// The test mode chooses the fake on every platform; otherwise the
// platform's host (macOS: its own, Windows: texture, Linux: web view), or the
// unavailable host when that host's plug-in or the pages are missing.
IslandHostMode chooseIslandHostMode(const IslandHostChoice &choice);

struct IslandHostFactoryDeps {
    // The fake's turn of the event loop; must outlive every fake host.
    TimerScheduler &turns;
    // The folder the island pages are served from.
    QString islandFolder;
    WebviewHostMakers webviewHosts;
};

// Decides once, from the process environment, the platform and what the
// island folder and `deps` hold, which host every island of the run gets,
// and returns the maker. Changes of the environment afterwards change
// nothing for that maker.
IslandHostMaker islandHostFactory(IslandHostFactoryDeps deps);

// The same with the environment and the platform given (tests).
IslandHostMaker islandHostFactory(IslandHostFactoryDeps deps,
                                  const QProcessEnvironment &environment, IslandPlatform platform);

} // namespace quorlan::island
