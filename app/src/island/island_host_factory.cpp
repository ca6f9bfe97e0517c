/*
 * Picks one kind of host for the whole run and returns a function that makes such hosts. The facts
 * are first gathered into a choice: the environment variable, the platform, which makers are
 * filled and whether the content page exists. A decision that reads nothing else then names a
 * mode, and the mode is turned into a maker. There is no second try with another platform's host.
 */
#include "island/island_host_factory.h"

#include "island/fake_island_host.h"
#include "island/unavailable_island_host.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace quorlan::island {

namespace {

// The page that must be there for the island folder to count.
constexpr const char *kContentPage = "content.html";

IslandHostMode platformMode(IslandPlatform platform) {
    switch (platform) {
    case IslandPlatform::windows:
        return IslandHostMode::texture;
    case IslandPlatform::macos:
        return IslandHostMode::macos;
    case IslandPlatform::linuxDesktop:
        return IslandHostMode::webview;
    }
    return IslandHostMode::webview;
}

// Looks just at the maker that the mode needs. The fake and unavailable modes need none handed in,
// hence true.
bool platformHostPresent(IslandHostMode mode, const IslandHostChoice &choice) {
    switch (mode) {
    case IslandHostMode::texture:
        return choice.texturePresent;
    case IslandHostMode::macos:
        return choice.macosPresent;
    case IslandHostMode::webview:
        return choice.webviewPresent;
    case IslandHostMode::fake:
    case IslandHostMode::unavailable:
        return true;
    }
    return false;
}

IslandHostMaker unavailableMaker() {
    return [](IslandKind kind) -> std::unique_ptr<IslandHost> {
        return std::make_unique<UnavailableIslandHost>(kind);
    };
}

} // namespace

const char *islandHostModeName(IslandHostMode mode) {
    switch (mode) {
    case IslandHostMode::texture:
        return "texture";
    case IslandHostMode::macos:
        return "macos";
    case IslandHostMode::fake:
        return "fake";
    case IslandHostMode::webview:
        return "webview";
    case IslandHostMode::unavailable:
        return "unavailable";
    }
    return "unavailable";
}

IslandPlatform currentIslandPlatform() {
#if defined(Q_OS_WIN)
    return IslandPlatform::windows;
#elif defined(Q_OS_MACOS)
    return IslandPlatform::macos;
#else
    return IslandPlatform::linuxDesktop;
#endif
}

// Test mode is asked first, so it wins even when pages and makers are missing. Without it, on
// Windows with the pages present, an empty texture maker gives unavailable even if the webview
// maker is filled.
IslandHostMode chooseIslandHostMode(const IslandHostChoice &choice) {
    if (choice.testMode)
        return IslandHostMode::fake;
    const auto mode = platformMode(choice.platform);
    if (!choice.pagesPresent || !platformHostPresent(mode, choice))
        return IslandHostMode::unavailable;
    return mode;
}

IslandHostMaker islandHostFactory(IslandHostFactoryDeps deps) {
    return islandHostFactory(std::move(deps), QProcessEnvironment::systemEnvironment(),
                             currentIslandPlatform());
}

IslandHostMaker islandHostFactory(IslandHostFactoryDeps deps,
                                  const QProcessEnvironment &environment, IslandPlatform platform) {
    IslandHostChoice choice;
    choice.testMode = environment.contains(QString::fromLatin1(kToolkitTestModeVariable));
    choice.platform = platform;
    choice.webviewPresent = static_cast<bool>(deps.webviewHosts.webview);
    choice.texturePresent = static_cast<bool>(deps.webviewHosts.texture);
    choice.macosPresent = static_cast<bool>(deps.webviewHosts.macos);
    // The folder is looked at only outside the test mode, once, here.
    if (!choice.testMode) {
        // With an empty folder name this path would be relative to the working directory, where a
        // stray content.html could count; the emptiness test on the next line rules that out.
        const QFileInfo page(QDir(deps.islandFolder).filePath(QString::fromLatin1(kContentPage)));
        choice.pagesPresent = !deps.islandFolder.isEmpty() && page.isFile();
    }

    switch (chooseIslandHostMode(choice)) {
    case IslandHostMode::fake: {
        // deps is gone once this function returns, so the maker keeps the scheduler's own address
        // and not a reference to deps.
        TimerScheduler *turns = &deps.turns;
        return [turns](IslandKind kind) -> std::unique_ptr<IslandHost> {
            return std::make_unique<FakeIslandHost>(kind, *turns);
        };
    }
    case IslandHostMode::texture:
        // A platform mode is chosen only when its maker is filled, so the function returned here
        // can be called. deps is this function's own copy, which allows the maker to be moved out.
        return std::move(deps.webviewHosts.texture);
    case IslandHostMode::macos:
        return std::move(deps.webviewHosts.macos);
    case IslandHostMode::webview:
        return std::move(deps.webviewHosts.webview);
    case IslandHostMode::unavailable:
        return unavailableMaker();
    }
    return unavailableMaker();
}

} // namespace quorlan::island
