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
    , m_dataDirectory(std::move(dataDirectory))
    , m_arguments(std::move(arguments))
    , m_textures(std::make_unique<TextureRegistrar>())
    , m_view(new QWidget) {
    m_view->setObjectName(QStringLiteral("qn.engine.view"));
    m_layout = new QStackedLayout(m_view);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

Engine::~Engine() {
    // The application's widgets and the plug-ins go before the library that
    // holds their code; the library itself stays mapped until the process ends.
    delete m_view;
    m_registrars.clear();
}

bool Engine::run() {
    const QString path = QDir(m_dataDirectory).filePath(QString::fromLatin1(kAppLibraryName));
    m_library = std::make_unique<QLibrary>(path);
    if (!m_library->load()) {
        m_errorText = QStringLiteral("cannot load %1: %2").arg(path, m_library->errorString());
        return false;
    }
    auto entry = reinterpret_cast<AppMainFunction>(m_library->resolve(kAppMainSymbol));
    if (!entry) {
        m_errorText = QStringLiteral("%1 has no entry %2").arg(path, QLatin1String(kAppMainSymbol));
        return false;
    }
    entry(this);
    return true;
}

QWidget *Engine::view() const {
    return m_view;
}

BinaryMessenger &Engine::hostMessenger() {
    return m_link.host();
}

BinaryMessenger &Engine::appMessenger() {
    return m_link.app();
}

TextureRegistrar &Engine::textureRegistrar() {
    return *m_textures;
}

PluginRegistrar &Engine::registrarFor(const QString &pluginName) {
    auto &registrar = m_registrars[pluginName];
    if (!registrar)
        registrar = std::make_unique<PluginRegistrar>(*this, pluginName);
    return *registrar;
}

void Engine::setRootWidget(QWidget *root) {
    if (m_root == root)
        return;
    delete m_root;
    if (!m_view) {
        delete root;
        return;
    }
    m_root = root;
    if (!m_root)
        return;
    m_root->setParent(m_view);
    m_layout->addWidget(m_root);
    m_layout->setCurrentWidget(m_root);
    if (!m_firstFrameSeen)
        m_root->installEventFilter(this);
}

bool Engine::isTestMode() {
    return qEnvironmentVariable("QN_TOOLKIT_TEST") == QLatin1String("1");
}

bool Engine::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_root && event->type() == QEvent::Paint && !m_firstFrameSeen) {
        m_firstFrameSeen = true;
        m_root->removeEventFilter(this);
        emit firstFrame();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qn
