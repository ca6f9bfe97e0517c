#pragma once

#include <QString>
#include <memory>
#include <vector>

class QWidget;

namespace qn {

class BinaryMessenger;
class Engine;
class TextureRegistrar;

// Base of the objects a plug-in keeps alive for the engine's lifetime.
class Plugin {
public:
    virtual ~Plugin() = default;
};

// What the engine gives one plug-in: the host end of the messenger, the
// texture registrar, the engine's view, and ownership of its objects.
class PluginRegistrar {
public:
    PluginRegistrar(Engine &engine, QString pluginName);
    ~PluginRegistrar();
    PluginRegistrar(const PluginRegistrar &) = delete;
    PluginRegistrar &operator=(const PluginRegistrar &) = delete;

    const QString &pluginName() const { return name_; }
    BinaryMessenger &messenger();
    TextureRegistrar &textureRegistrar();
    QWidget *view() const;

    // Keeps the plug-in alive until the engine shuts down; plug-ins are
    // destroyed in the reverse order of their addition.
    void addPlugin(std::unique_ptr<Plugin> plugin);

private:
    Engine &engine_;
    QString name_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
};

} // namespace qn
