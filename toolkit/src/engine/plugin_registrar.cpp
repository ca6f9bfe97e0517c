#include "qn/toolkit/plugin_registrar.h"

#include "qn/toolkit/engine.h"

namespace qn {

PluginRegistrar::PluginRegistrar(Engine &engine, QString pluginName)
    : m_engine(engine)
    , m_name(std::move(pluginName)) {}

PluginRegistrar::~PluginRegistrar() {
    while (!m_plugins.empty())
        m_plugins.pop_back();
}

BinaryMessenger &PluginRegistrar::messenger() {
    return m_engine.hostMessenger();
}

TextureRegistrar &PluginRegistrar::textureRegistrar() {
    return m_engine.textureRegistrar();
}

QWidget *PluginRegistrar::view() const {
    return m_engine.view();
}

void PluginRegistrar::addPlugin(std::unique_ptr<Plugin> plugin) {
    m_plugins.push_back(std::move(plugin));
}

} // namespace qn
