/*
 * Starts the program inside an engine that is already running. Fonts and theme come first, so
 * every page built below has them; control then ends in one of three ways: the island harness, the
 * page for a missing native library, or the normal start. In both starts the object that lends its
 * timers is made before the native library is loaded, and receives the bridge afterwards.
 */
#include "app/app_pages.h"
#include "app/app_start.h"
#include "app/missing_part_app.h"
#include "app/renderer_name.h"
#include "core/async/detached.h"
#include "island/harness/harness_launch.h"
#include "native/native_load.h"
#include "uikit/theme/app_fonts.h"
#include "uikit/theme/app_theme.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <cstdio>
#include <qn/toolkit/engine.h>

// The engine's one way into the application.
extern "C" Q_DECL_EXPORT void qn_app_main(qn::Engine *engine) {
    quorlan::AppFonts::registerFolder(
        QDir(engine->dataDirectory()).filePath(QStringLiteral("fonts")));
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        quorlan::buildAppTheme().apply(*application);

    // The island harness replaces the whole application, with or without the
    // native library (it then binds the library's lockdown itself).
    if (quorlan::island::HarnessLaunch::requested(engine->arguments())) {
        auto *harness = new quorlan::island::HarnessLaunch(
            *engine, quorlan::RendererName::read(engine->arguments(),
                                                 QLatin1String(quorlan::RendererName::kDefault)));
        harness->setBridge(quorlan::NativeLoad::attempt(harness->timers()).bridge);
        // exit() has no effect while no event loop is running, so the call is queued and takes
        // effect, with code 1, once the loop turns.
        if (!harness->show())
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::exit(1); },
                Qt::QueuedConnection);
        return;
    }

    // Parented to the engine by its constructor, so the successful path needs no delete here.
    auto *start = new quorlan::AppStart(*engine, quorlan::appPages());
    quorlan::NativeLoad load = quorlan::NativeLoad::attempt(start->timers());
    if (!load.bridge) {
        // Nothing else starts: no sign-in, no database, no channels.
        delete start;
        const QString message = QString::fromStdString(load.message.value_or(std::string()));
        std::fprintf(stderr, "Quorlan: %s\n", qPrintable(message));
        QWidget *root = new quorlan::MissingPartApp(message);
        engine->setRootWidget(root);
        if (qn::Engine::isTestMode()) {
            std::fprintf(stdout, "root: %s\n", qPrintable(root->objectName()));
            std::fflush(stdout);
        }
        return;
    }
    start->setBridge(std::move(load.bridge));
    // run() turns standard exceptions into a page itself; this handler gets what still escapes,
    // such as an exception of another type.
    quorlan::startDetached(start->run(), [](std::exception_ptr failure) {
        qCritical().noquote() << "Quorlan start failed:"
                              << QString::fromStdString(quorlan::describeFailure(failure));
    });
}
