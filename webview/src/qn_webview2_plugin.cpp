#include "qn_webview2_plugin.h"

#include "island_scheme_handler.h"
#include "webview_plugin.h"

// The island scheme must be known to the browser before its first object is
// made, so it is registered when the program registers the plug-in.
extern "C" void QnWebview2PluginRegisterWithRegistrar(qn::PluginRegistrar *registrar) {
    quorlan::webview::IslandSchemeHandler::registerScheme();
    if (registrar)
        quorlan::webview::WebviewPlugin::registerWithRegistrar(*registrar);
}
