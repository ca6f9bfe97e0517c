/*
 * Runs the start as one coroutine, runSteps(), inside run(), which catches its exceptions. The
 * steps build on each other: the channels feed the service set, the service set's log feeds the
 * error hooks, and the restored session precedes the root. After each wait the life token is
 * checked before any member is touched, since the engine may have deleted this object meanwhile.
 * Every page, whether the application or a failure, reaches the window through showRoot().
 */
#include "app/app_start.h"

#include "app/error_hooks.h"
#include "app/install_tasks.h"
#include "app/program_channels.h"
#include "app/quorlan_app.h"
#include "app/renderer_name.h"
#include "app/service_set.h"
#include "app/start_failed_screen.h"
#include "app/start_restore.h"
#include "core/async/detached.h"
#include "core/diagnostics/event_log.h"
#include "island/texture_island_host.h"
#include "native/ffi_native_bridge.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <qn/toolkit/engine.h>

namespace quorlan {

AppStart::AppStart(qn::Engine &engine, RootPages pages)
    : QObject(&engine)
    , engine_(engine)
    , pages_(std::move(pages))
    , renderer_(RendererName::read(engine.arguments(), QLatin1String(RendererName::kDefault))) {}

AppStart::~AppStart() {
    // The root's screens hold the services: they go first.
    delete root_.data();
}

// Must be called with a loaded bridge before run(), because runSteps() dereferences it without a
// check.
void AppStart::setBridge(std::shared_ptr<FfiNativeBridge> bridge) {
    bridge_ = std::move(bridge);
}

QCoro::Task<> AppStart::run() {
    const auto alive = guard_.token();
    std::string failure;
    try {
        co_await runSteps();
        co_return;
    } catch (const std::exception &error) {
        failure = error.what();
    }
    // Whatever failed, the window gets a page.
    if (alive && !root_)
        showRoot(new StartFailedScreen(QString::fromStdString(failure)));
}

QCoro::Task<> AppStart::runSteps() {
    const auto alive = guard_.token();
    std::optional<ApiConfig> config;
    try {
        config = ApiConfig::fromEnvironment();
    } catch (const std::exception &error) {
        showRoot(new StartFailedScreen(QString::fromStdString(error.what())));
        co_return;
    }
    std::optional<AppPaths> paths;
    // The failure is kept as text and shown further down, because the life check has to come
    // between the wait and showRoot().
    std::string pathsFailure;
    try {
        paths = co_await AppPaths::resolve();
    } catch (const std::exception &error) {
        pathsFailure = std::string("The data folder could not be made: ") + error.what();
    }
    if (!alive)
        co_return;
    if (!paths) {
        showRoot(new StartFailedScreen(QString::fromStdString(pathsFailure)));
        co_return;
    }

    // Started before the service set, which takes the launch links and power events from it.
    channels_ = ProgramChannels::start(engine_);
    FfiNativeBridge *bridge = bridge_.get();
    services_ = std::make_unique<ServiceSet>(ServiceSetParts{
        .config = *config,
        .paths = *paths,
        .native = *bridge,
        .clock = clock_,
        .scheduler = timers_,
        .links = &channels_->launchLinks(),
        .backgroundProxyLookup =
            [bridge](const std::string &url) { return bridge->proxyForInBackground(url); },
        .examLauncher = {},
        .islandHosts = island::islandHostFactory(island::IslandHostFactoryDeps{
            .turns = timers_,
            .islandFolder = QDir(engine_.dataDirectory()).filePath(QStringLiteral("island")),
            .webviewHosts = island::textureHostMakers(engine_.appMessenger(),
                                                      engine_.textureRegistrar(), timers_, clock_),
        }),
        .islandRuntimeVersion =
            [&engine = engine_] {
                return island::TextureIslandHost::runtimeVersion(engine.appMessenger());
            },
        .powerEvents = &channels_->powerEvents(),
        .runtimeFactory = {},
    });
    // hooks_ is declared after services_, so it is destroyed first and the log it writes to
    // outlives it.
    hooks_ = std::make_unique<ErrorHooks>(services_->log());
    services_->log().add("renderer", renderer_.toStdString());

    co_await restoreAtStart(*services_);
    if (!alive)
        co_return;

    showRoot(new QuorlanApp(services_->services(), pages_));
    // Links that arrived during the start are taken only now, when there is a root in place.
    channels_->takePendingLinks();
    startDetached(runInstallTasks(*bridge, services_->log(),
                                  QCoreApplication::applicationFilePath().toStdString()),
                  hooks_->failureHandler());
}

void AppStart::showRoot(QWidget *root) {
    // Recorded first, so that run() can tell a page has been shown even if something later throws.
    root_ = root;
    engine_.setRootWidget(root);
    // The test mode names the screen that came up, for start-up checks.
    if (qn::Engine::isTestMode()) {
        std::fprintf(stdout, "root: %s\n", qPrintable(root->objectName()));
        // Flushed so that a program reading the output through a pipe sees the line at once.
        std::fflush(stdout);
    }
    emit rootShown(root);
}

} // namespace quorlan
