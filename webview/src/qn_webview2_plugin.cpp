#include "qn_webview2_plugin.h"

extern "C" void QnWebview2PluginRegisterWithRegistrar(qn::PluginRegistrar *) {}
