#include "main_window.h"
#include "termination_signal.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <qn/toolkit/engine.h>
#include <qn/toolkit/plugin_registrar.h>
#include <qn_webview2_plugin.h>
#include <quorlan_native.h>

namespace {

constexpr int kExitStartFailed = 1;

} // namespace

int main(int argc, char **argv) {
    // The installer's hooks act on the command line before anything else
    // starts; a hook ends the process inside this call.
    qn_startup(argc, argv);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorlan"));
    QApplication::setOrganizationName(QStringLiteral("Quorlan"));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    const QString dataDirectory =
        QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    qn::Engine engine(dataDirectory, arguments);
    QnWebview2PluginRegisterWithRegistrar(&engine.registrarFor(QStringLiteral("qn_webview2")));

    quorlan::runner::MainWindow window(engine.view());
    if (qn::Engine::isTestMode()) {
        QObject::connect(&engine, &qn::Engine::firstFrame, [] {
            std::fputs("first frame\n", stdout);
            std::fflush(stdout);
        });
    }
    if (!engine.run()) {
        std::fprintf(stderr, "Quorlan: %s\n", qPrintable(engine.errorText()));
        return kExitStartFailed;
    }

    quorlan::runner::TerminationSignal termination;
    QObject::connect(&termination, &quorlan::runner::TerminationSignal::received, &window,
                     &QWidget::close);
    window.show();
    return QApplication::exec();
}
