/*
 * Loads the application's library from the data directory and calls its entry with the engine. A
 * widget given to setRootWidget() fills the engine's view, while each plug-in gets a registrar by
 * name that leads back to the host messenger, the textures and the view. The first paint of a root
 * widget is announced once through firstFrame().
 */
#include "qn/toolkit/engine.h"

#include "qn/toolkit/plugin_registrar.h"
#include "qn/toolkit/texture_registrar.h"

#include <QDir>
#include <QEvent>
#include <QLibrary>
#include <QStackedLayout>
#include <QWidget>

namespace qn {

Engine::Engine(QString dataDirectory, QStringList arguments, QObject *parent)
    : QObject(parent)
    , dataDirectory_(std::move(dataDirectory))
    , arguments_(std::move(arguments))
    , textures_(std::make_unique<TextureRegistrar>())
    , view_(new QWidget) {
    view_->setObjectName(QStringLiteral("qn.engine.view"));
    layout_ = new QStackedLayout(view_);
    layout_->setContentsMargins(0, 0, 0, 0);
}

Engine::~Engine() {
    // The application's widgets and the plug-ins go before the library that
    // holds their code; the library itself stays mapped until the process ends.
    delete view_;
    registrars_.clear();
}

// On failure the reason is left in errorText_ and the entry is not called.
bool Engine::run() {
    const QString path = QDir(dataDirectory_).filePath(QString::fromLatin1(kAppLibraryName));
    library_ = std::make_unique<QLibrary>(path);
    if (!library_->load()) {
        errorText_ = QStringLiteral("cannot load %1: %2").arg(path, library_->errorString());
        return false;
    }
    auto entry = reinterpret_cast<AppMainFunction>(library_->resolve(kAppMainSymbol));
    if (!entry) {
        errorText_ = QStringLiteral("%1 has no entry %2").arg(path, QLatin1String(kAppMainSymbol));
        return false;
    }
    entry(this);
    return true;
}

QWidget *Engine::view() const {
    return view_;
}

BinaryMessenger &Engine::hostMessenger() {
    return link_.host();
}

BinaryMessenger &Engine::appMessenger() {
    return link_.app();
}

TextureRegistrar &Engine::textureRegistrar() {
    return *textures_;
}

PluginRegistrar &Engine::registrarFor(const QString &pluginName) {
    // Indexing creates an empty slot for a new name, filled below; asking again for the same name
    // returns the same registrar.
    auto &registrar = registrars_[pluginName];
    if (!registrar)
        registrar = std::make_unique<PluginRegistrar>(*this, pluginName);
    return *registrar;
}

void Engine::setRootWidget(QWidget *root) {
    if (root_ == root)
        return;
    // The engine owns the root, so the old one is deleted at once; a null root then leaves the
    // view empty.
    delete root_;
    // With no view left to parent it, the new root is deleted here so that it does not leak.
    if (!view_) {
        delete root;
        return;
    }
    root_ = root;
    if (!root_)
        return;
    root_->setParent(view_);
    layout_->addWidget(root_);
    layout_->setCurrentWidget(root_);
    if (!firstFrameSeen_)
        root_->installEventFilter(this);
}

bool Engine::isTestMode() {
    return qEnvironmentVariable("QN_TOOLKIT_TEST") == QLatin1String("1");
}

// The filter runs before the root handles the event, so firstFrame() comes just ahead of the
// actual drawing.
bool Engine::eventFilter(QObject *watched, QEvent *event) {
    if (watched == root_ && event->type() == QEvent::Paint && !firstFrameSeen_) {
        firstFrameSeen_ = true;
        root_->removeEventFilter(this);
        emit firstFrame();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qn
