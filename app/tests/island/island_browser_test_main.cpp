#include <QApplication>
#include <gtest/gtest.h>
#include <qn_webview2_plugin.h>

// The browser's island scheme is registered before the application, as the
// program does when it registers the plug-in.
int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Test machines run as root in containers, where the browser's sandbox
    // cannot start.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QnWebview2PluginRegisterWithRegistrar(nullptr);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
