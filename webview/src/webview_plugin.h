#pragma once

#include "webview_bridge.h"
#include "webview_host.h"
#include "webview_platform.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <qn/toolkit/method_channel.h>
#include <qn/toolkit/plugin_registrar.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorlan::webview {

// The plug-in: answers "quorlan/qn_webview2" and owns the browser hosts and
// one bridge per view, keyed by texture id. A host is kept while any view it
// made lives; one whose browser exited is retired, and the next view gets a
// new one.
class WebviewPlugin : public qn::Plugin {
public:
    // Makes the plug-in and hands it to the registrar. islandFolder: where
    // island pages are served from (by default beside the program).
    static void registerWithRegistrar(qn::PluginRegistrar &registrar,
                                      std::optional<QString> islandFolder = std::nullopt);

    WebviewPlugin(qn::PluginRegistrar &registrar, std::optional<QString> islandFolder);
    ~WebviewPlugin() override;

private:
    void handleMethodCall(const qn::MethodCall &call, std::unique_ptr<qn::MethodResult> result);
    void initializeEnvironment(const qn::EncodableValue &arguments, qn::MethodResult &result);
    void createView(std::shared_ptr<qn::MethodResult> result);
    void dispose(const qn::EncodableValue &arguments, qn::MethodResult &result);
    WebviewPlatform &ensurePlatform();
    void releaseHosts();
    void releaseHostsWhenIdle();

    qn::PluginRegistrar &registrar_;
    std::optional<QString> islandFolder_;
    std::unique_ptr<WebviewPlatform> platform_;
    std::unique_ptr<WebviewHost> host_;
    bool recreateHost_ = false;
    std::vector<std::unique_ptr<WebviewHost>> retiredHosts_;
    std::optional<QString> userDataFolder_;
    std::optional<QString> browserExecutableFolder_;
    std::optional<std::string> additionalArguments_;
    std::unordered_map<std::int64_t, std::unique_ptr<WebviewBridge>> views_;
    std::int32_t pendingCreations_ = 0;
    qn::MethodChannel channel_;
    // Guards the queued creations against the plug-in's end.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace quorlan::webview
