/*
 * Runs the harness as the program's whole window: it gathers the services, builds the controller
 * from them and hands the engine a screen that owns that controller. setBridge() has to come
 * before show(), because show() reads the bridge when it makes the lockdown. The screen then
 * starts the harness itself when it is first shown.
 */
#include "island/harness/harness_launch.h"

#include "core/native_bridge/native_bridge.h"
#include "island/harness/harness_start.h"
#include "island/texture_island_host.h"

#include <QDir>
#include <cstdio>
#include <qn/toolkit/engine.h>
#include <quorlan_runner/channel_contract.h>

namespace quorlan::island {

bool HarnessLaunch::requested(const QStringList &arguments) {
    return arguments.contains(QLatin1String(kSwitch), Qt::CaseSensitive);
}

HarnessLaunch::HarnessLaunch(qn::Engine &engine, QString renderer)
    : QObject(&engine)
    , engine_(engine)
    , renderer_(std::move(renderer)) {}

// screen_ is a QPointer, so it is null when the window has already destroyed the screen, and
// deleting null does nothing.
HarnessLaunch::~HarnessLaunch() {
    // The screen's controller holds the lockdown over the bridge and waits on
    // these timers: it ends first.
    delete screen_.data();
}

void HarnessLaunch::setBridge(std::shared_ptr<NativeBridge> bridge) {
    bridge_ = std::move(bridge);
}

bool HarnessLaunch::show() {
    qn::BinaryMessenger &messenger = engine_.appMessenger();
    HarnessServices services{
        .hostFactory = islandHostFactory({
            .turns = timers_,
            .islandFolder = QDir(engine_.dataDirectory()).filePath(QStringLiteral("island")),
            .webviewHosts =
                textureHostMakers(messenger, engine_.textureRegistrar(), timers_, clock_),
        }),
        .lockdown = harnessLockdownFor(bridge_.get()),
        .outputFolder = harnessOutputFolder(),
        .timers = timers_,
        .stopwatch = stopwatch_,
        .clock = clock_,
        .runtimeVersion = [&messenger] { return TextureIslandHost::runtimeVersion(messenger); },
    };
    std::unique_ptr<HarnessController> controller;
    // A failure here leaves screen_ and the engine's root widget as they were.
    try {
        controller = std::make_unique<HarnessController>(std::move(services));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Quorlan: the island harness cannot start: %s\n", error.what());
        return false;
    }
    // Only the renderer is replaced; the controller's other environment values go back unchanged.
    HarnessEnvironment environment = controller->environment();
    environment.renderer = renderer_.toStdString();
    controller->setEnvironment(std::move(environment));

    screen_ = new HarnessScreen(std::move(controller));
    engine_.setRootWidget(screen_);

    // Sleep, wake and display changes re-check the island; the program
    // expects no result.
    power_.emplace(messenger, channel_contract::power::kChannel);
    power_->setMethodCallHandler(
        [this](qn::MethodCall call, std::unique_ptr<qn::MethodResult> result) {
            // The channel belongs to this object, so a call can arrive after the screen is gone;
            // it is still answered.
            if (screen_)
                screen_->controller().onPowerCall(call.method);
            result->success();
        });
    return true;
}

} // namespace quorlan::island
