#pragma once

#include "channels/power_event.h"

#include <QObject>
#include <qn/toolkit/binary_messenger.h>
#include <qn/toolkit/method_channel.h>
#include <quorlan_runner/channel_contract.h>

namespace quorlan {

// The application's end of the program's power channel "quorlan/power":
// one feed of PowerEvent values that every exam engine subscribes to. Each
// event reaches the subscribers connected at that moment; later subscribers
// do not hear earlier events. Made once per run, before the exam runtime.
class PowerEvents : public QObject {
    Q_OBJECT

public:
    static constexpr const char *kChannel = channel_contract::power::kChannel;

    // The messenger must outlive this object.
    explicit PowerEvents(qn::BinaryMessenger &messenger, QObject *parent = nullptr);

signals:
    void events(quorlan::PowerEvent event);

private:
    qn::MethodChannel channel_;
};

} // namespace quorlan
