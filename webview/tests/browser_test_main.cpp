#include "island_scheme_handler.h"

#include <QApplication>
#include <gtest/gtest.h>

// The browser tests share one application; the island scheme is registered
// before it, as the program does when it registers the plug-in.
int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Test machines run as root in containers, where the browser's sandbox
    // cannot start.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    quorlan::webview::IslandSchemeHandler::registerScheme();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
