#pragma once

#include "qn/toolkit/binary_messenger.h"

#include <QObject>
#include <QPointer>
#include <QStackedLayout>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <map>
#include <memory>

class QLibrary;

namespace qn {

class PluginRegistrar;
class TextureRegistrar;

// Hosts the application library: loads it from the data folder, hands it the
// engine through its one C entry, and shows the root widget it sets in the
// engine's view. The host side (program, plug-ins) talks to the application
// only through the messenger link and the texture registrar.
class Engine : public QObject {
    Q_OBJECT

public:
    Engine(QString dataDirectory, QStringList arguments, QObject *parent = nullptr);
    ~Engine() override;

    // Loads "libquorlan_app.so" from the data folder and calls its entry.
    // False, with the reason in errorText(), when the library or its entry
    // cannot be found.
    bool run();
    QString errorText() const { return errorText_; }

    const QStringList &arguments() const { return arguments_; }
    const QString &dataDirectory() const { return dataDirectory_; }

    // The widget that the program places in its window. The engine owns it
    // unless a window deletes it first.
    QWidget *view() const;

    BinaryMessenger &hostMessenger();
    BinaryMessenger &appMessenger();
    TextureRegistrar &textureRegistrar();
    PluginRegistrar &registrarFor(const QString &pluginName);

    // Called by the application: the widget that fills the view. The view
    // takes ownership; a second call replaces and deletes the first. Call it
    // while the view lives.
    void setRootWidget(QWidget *root);
    QWidget *rootWidget() const { return root_; }

    // Whether the process runs under the toolkit's test mode (QN_TOOLKIT_TEST=1).
    static bool isTestMode();

signals:
    // The root widget has been painted once.
    void firstFrame();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString dataDirectory_;
    QStringList arguments_;
    QString errorText_;
    MessengerLink link_;
    std::unique_ptr<TextureRegistrar> textures_;
    std::map<QString, std::unique_ptr<PluginRegistrar>> registrars_;
    QPointer<QWidget> view_;
    QPointer<QStackedLayout> layout_;
    QPointer<QWidget> root_;
    bool firstFrameSeen_ = false;
    std::unique_ptr<QLibrary> library_;
};

// The application library's entry: `extern "C" void qn_app_main(qn::Engine *)`.
using AppMainFunction = void (*)(Engine *engine);
inline constexpr const char *kAppMainSymbol = "qn_app_main";
inline constexpr const char *kAppLibraryName = "libquorlan_app.so";

} // namespace qn
