#include "app/first_screen.h"
#include "app/program_channels.h"

#include <qn/toolkit/engine.h>

// The engine's one way into the application.
extern "C" Q_DECL_EXPORT void qn_app_main(qn::Engine *engine) {
    engine->setRootWidget(new quorlan::FirstScreen);
    quorlan::ProgramChannels::start(*engine);
}
