#include "app/first_screen.h"
#include "app/missing_part_app.h"
#include "app/program_channels.h"
#include "core/clock/qt_timer_scheduler.h"
#include "native/native_load.h"
#include "uikit/theme/app_fonts.h"
#include "uikit/theme/app_theme.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>
#include <qn/toolkit/engine.h>

namespace {

// What the start keeps for the services that come later: the native bridge
// and the timers it paces its work with. Lives as long as the engine.
class StartHold : public QObject {
public:
    explicit StartHold(QObject *engine)
        : QObject(engine) {}

    quorlan::QtTimerScheduler timers;
    std::shared_ptr<quorlan::FfiNativeBridge> bridge;
};

void announceRoot(const QWidget *root) {
    // The test mode names the screen that came up, for start-up checks.
    if (qn::Engine::isTestMode()) {
        std::fprintf(stdout, "root: %s\n", qPrintable(root->objectName()));
        std::fflush(stdout);
    }
}

} // namespace

// The engine's one way into the application.
extern "C" Q_DECL_EXPORT void qn_app_main(qn::Engine *engine) {
    quorlan::AppFonts::registerFolder(
        QDir(engine->dataDirectory()).filePath(QStringLiteral("fonts")));
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        quorlan::buildAppTheme().apply(*application);

    auto *hold = new StartHold(engine);
    quorlan::NativeLoad load = quorlan::NativeLoad::attempt(hold->timers);
    if (!load.bridge) {
        // Nothing else starts: no sign-in, no database, no channels.
        delete hold;
        const QString message = QString::fromStdString(load.message.value_or(std::string()));
        std::fprintf(stderr, "Quorlan: %s\n", qPrintable(message));
        QWidget *root = new quorlan::MissingPartApp(message);
        engine->setRootWidget(root);
        announceRoot(root);
        return;
    }
    hold->bridge = std::move(load.bridge);
    QWidget *root = new quorlan::FirstScreen;
    engine->setRootWidget(root);
    quorlan::ProgramChannels::start(*engine);
    announceRoot(root);
}
