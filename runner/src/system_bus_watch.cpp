/*
 * Feeds two system bus signals, logind's sleep notice and UPower's mains or battery change, into
 * Qt signals over one shared connection. The notifier calls process() when the socket is readable,
 * and process() dispatches until nothing is left. The match callbacks run inside it and emit on
 * the watch they receive as user data.
 */
#include "system_bus_watch.h"

#include <QSocketNotifier>
#include <cstring>
#include <systemd/sd-bus.h>

namespace quorlan::runner {

namespace {

constexpr const char *kUPower = "org.freedesktop.UPower";

int onPrepareForSleep(sd_bus_message *message, void *watch, sd_bus_error *) {
    // sd-bus stores a boolean as an int, so a bool here would be overwritten past its end.
    int sleeping = 0;
    if (sd_bus_message_read(message, "b", &sleeping) >= 0)
        emit static_cast<SystemBusWatch *>(watch)->prepareForSleep(sleeping != 0);
    return 0;
}

// Finds "OnBattery" in a PropertiesChanged (s a{sv} as) of UPower's root
// object. Any other property change, or a malformed message, says nothing.
int onUPowerPropertiesChanged(sd_bus_message *message, void *watch, sd_bus_error *) {
    const char *interface = nullptr;
    if (sd_bus_message_read(message, "s", &interface) < 0 || std::strcmp(interface, kUPower) != 0)
        return 0;
    if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "{sv}") < 0)
        return 0;
    // Each pass enters one pair of name and value; zero at the end of the array, or a negative
    // error, ends the loop.
    while (sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, "sv") > 0) {
        const char *name = nullptr;
        if (sd_bus_message_read(message, "s", &name) < 0)
            return 0;
        if (std::strcmp(name, "OnBattery") == 0) {
            int onBattery = 0;
            if (sd_bus_message_read(message, "v", "b", &onBattery) >= 0)
                emit static_cast<SystemBusWatch *>(watch)->onBatteryChanged(onBattery != 0);
            return 0;
        }
        // The value must be skipped and the pair left before the next pair can be entered.
        if (sd_bus_message_skip(message, "v") < 0 || sd_bus_message_exit_container(message) < 0)
            return 0;
    }
    return 0;
}

} // namespace

SystemBusWatch::SystemBusWatch(QObject *parent)
    : QObject(parent) {
    if (sd_bus_open_system(&bus_) < 0) {
        bus_ = nullptr;
        return;
    }
    if (sd_bus_match_signal(bus_, &sleepMatch_, "org.freedesktop.login1", "/org/freedesktop/login1",
                            "org.freedesktop.login1.Manager", "PrepareForSleep", onPrepareForSleep,
                            this) < 0) {
        // Becomes null, so isWatching() reports false and process() is never connected.
        bus_ = sd_bus_flush_close_unref(bus_);
        return;
    }
    // UPower is optional: a machine without it still reports sleep.
    if (sd_bus_match_signal(bus_, &batteryMatch_, kUPower, "/org/freedesktop/UPower",
                            "org.freedesktop.DBus.Properties", "PropertiesChanged",
                            onUPowerPropertiesChanged, this) < 0)
        batteryMatch_ = nullptr;
    notifier_ = new QSocketNotifier(sd_bus_get_fd(bus_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SystemBusWatch::process);
    // Handles messages that sd-bus queued while the matches were set up, for which the notifier
    // would not fire.
    process();
}

SystemBusWatch::~SystemBusWatch() {
    // The notifier goes while its descriptor is still open, and the slots are released before the
    // connection they belong to.
    delete notifier_;
    sd_bus_slot_unref(batteryMatch_);
    sd_bus_slot_unref(sleepMatch_);
    sd_bus_flush_close_unref(bus_);
}

void SystemBusWatch::process() {
    int result = 0;
    do {
        result = sd_bus_process(bus_, nullptr);
    } while (result > 0);
    if (result < 0) {
        // The bus went away: stop watching rather than spin on a dead socket.
        notifier_->setEnabled(false);
    }
}

} // namespace quorlan::runner
