#include "channels/power_events.h"

namespace quorlan {

PowerEvents::PowerEvents(qn::BinaryMessenger &messenger, QObject *parent)
    : QObject(parent)
    , channel_(messenger, kChannel) {
    // The method name is the event; its arguments (clock readings, display
    // size) are not needed by the engines.
    channel_.setMethodCallHandler(
        [this](qn::MethodCall call, std::unique_ptr<qn::MethodResult> result) {
            if (const auto event = powerEventForMethod(call.method))
                emit events(*event);
            result->success();
        });
}

} // namespace quorlan
