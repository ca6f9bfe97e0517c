/*
 * Gives a plug-in access to the engine's services by forwarding to the engine, and owns the
 * plug-in's objects.
 */
#include "qn/toolkit/plugin_registrar.h"

#include "qn/toolkit/engine.h"

namespace qn {

PluginRegistrar::PluginRegistrar(Engine &engine, QString pluginName)
    : engine_(engine)
    , name_(std::move(pluginName)) {}

PluginRegistrar::~PluginRegistrar() {
    // A vector does not promise the order in which it destroys its elements, so they are popped
    // from the back.
    while (!plugins_.empty())
        plugins_.pop_back();
}

BinaryMessenger &PluginRegistrar::messenger() {
    return engine_.hostMessenger();
}

TextureRegistrar &PluginRegistrar::textureRegistrar() {
    return engine_.textureRegistrar();
}

QWidget *PluginRegistrar::view() const {
    return engine_.view();
}

void PluginRegistrar::addPlugin(std::unique_ptr<Plugin> plugin) {
    plugins_.push_back(std::move(plugin));
}

} // namespace qn
