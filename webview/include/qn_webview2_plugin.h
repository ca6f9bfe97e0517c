#pragma once

#include <qn/toolkit/plugin_registrar.h>

// Registers the web view plug-in with the engine.
extern "C" void QnWebview2PluginRegisterWithRegistrar(qn::PluginRegistrar *registrar);
