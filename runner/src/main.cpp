/*
 * Decides whether this start is the first instance, then either hands its link over and exits or
 * builds the engine, window and channels and runs the event loop. The link from this command line
 * waits in launchQueue, while links from later starts come in through instanceServer and go to
 * channels. The order of the statements in main carries meaning: arguments before QApplication,
 * signal connections before listening, and the engine running before the window is shown.
 */
#include "command_line.h"
#include "instance_forwarder.h"
#include "instance_server.h"
#include "launch_queue.h"
#include "main_window.h"
#include "placement_store.h"
#include "power_notifications.h"
#include "runner_channels.h"
#include "single_instance.h"
#include "termination_signal.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <qn/toolkit/engine.h>
#include <qn/toolkit/plugin_registrar.h>
#include <qn_webview2_plugin.h>
#include <quorlan_native.h>
#include <quorlan_version.h>

namespace {

constexpr int kExitStartFailed = 1;
constexpr int kExitHandOverFailed = 3;
constexpr std::chrono::milliseconds kHandOverLimit{5000};

using namespace quorlan::runner;

QStringList toQStringList(const std::vector<std::string> &texts) {
    QStringList list;
    for (const std::string &text : texts)
        list.append(QString::fromStdString(text));
    return list;
}

// The X11 window id on the xcb platform. Other platforms (offscreen,
// Wayland) have no X window; the native library, which then finds no X
// display of its own, takes the id only as a token and keeps no window.
intptr_t nativeWindowId(QWidget &window) {
    return static_cast<intptr_t>(window.winId());
}

} // namespace

int main(int argc, char **argv) {
    // The installer's hooks act on the command line before anything else
    // starts; a hook ends the process inside this call.
    qn_startup(argc, argv);

    // Read before QApplication, which takes its own switches out of argv.
    const std::vector<std::string> arguments = commandLineArguments(argc, argv);
    // With argc 0 there is no program name to skip, and stepping past begin() would leave the
    // range.
    const std::vector<std::string> programArguments(arguments.begin() + (arguments.empty() ? 0 : 1),
                                                    arguments.end());
    const std::optional<std::string> launchLink = extractLaunchLink(programArguments);
    const bool harness = hasArgument(programArguments, "--s1-harness");

    // The island harness runs beside anything, so it never takes part.
    const std::optional<InstancePaths> instancePaths = InstancePaths::fromEnvironment();
    std::optional<SingleInstance> instance;
    // For the harness, instance stays empty, which also keeps the server further down from
    // listening.
    if (!harness) {
        instance.emplace(instancePaths);
        if (!instance->isFirst()) {
            SteadyForwardWaiter waiter;
            // Reading instancePaths here rests on isFirst() being false only when there are paths.
            // This start ends before QApplication is built, so it opens no display connection of
            // its own.
            return forwardToRunningInstance(instancePaths->socketFile, launchLink, kHandOverLimit,
                                            waiter)
                       ? 0
                       : kExitHandOverFailed;
        }
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorlan"));
    QApplication::setOrganizationName(QStringLiteral("Quorlan"));

    // Found beside the executable, so the working directory does not matter.
    const QString dataDirectory =
        QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    qn::Engine engine(dataDirectory, toQStringList(applicationArguments(programArguments)));
    QnWebview2PluginRegisterWithRegistrar(&engine.registrarFor(QStringLiteral("qn_webview2")));

    LaunchQueue launchQueue;
    // The result can be ignored: nothing has taken from the queue yet, so it is not ready and
    // accepts the link.
    if (launchLink)
        launchQueue.queue(*launchLink);
    PlacementStore placementStore;
    MainWindow window(engine.view(), placementStore);
    // winId() makes Qt create the native window if there is none yet, so the id is available
    // although the window has not been shown.
    qn_init(nativeWindowId(window), quorlan::kAppVersion);

    RunnerChannels channels(engine.hostMessenger(), window, launchQueue);
    QObject::connect(&window, &MainWindow::placementChanged,
                     [&channels](const NormalPlacement &placement) {
                         channels.sendPlacementChanged(placement);
                     });
    // Declared after channels, as instanceServer is, so both are destroyed before it and their
    // lambdas do not outlive the reference they hold.
    PowerNotifications power;
    QObject::connect(&power, &PowerNotifications::notified,
                     [&channels](const std::string &name, std::optional<QSize> size) {
                         channels.sendPowerEvent(name, size);
                     });
    InstanceServer instanceServer;
    QObject::connect(&instanceServer, &InstanceServer::handedOver,
                     [&channels](const LaunchCopyData &data) { channels.handOver(data); });
    // Only the lock's holder may listen, since listen() first removes the socket file found at the
    // path. A failure costs only the hand-overs; the program itself goes on.
    if (instance && instance->holdsLock() && !instanceServer.listen(instancePaths->socketFile)) {
        std::fprintf(stderr, "Quorlan: cannot take hand-overs on %s\n",
                     instancePaths->socketFile.c_str());
    }

    if (qn::Engine::isTestMode()) {
        QObject::connect(&engine, &qn::Engine::firstFrame, [] {
            std::fputs("first frame\n", stdout);
            // stdout is fully buffered when it is a pipe, so without the flush a reader would not
            // see the line in time.
            std::fflush(stdout);
        });
    }
    // A failed start returns before the window has ever been shown.
    if (!engine.run()) {
        std::fprintf(stderr, "Quorlan: %s\n", qPrintable(engine.errorText()));
        return kExitStartFailed;
    }

    TerminationSignal termination;
    // The signal closes the window instead of quitting directly, so closeEvent still saves the
    // placement. By Qt's default, closing the last window then ends exec().
    QObject::connect(&termination, &TerminationSignal::received, &window, &QWidget::close);
    window.showAtPlacement();
    return QApplication::exec();
}
