/*
 * Lets the Qt event loop drive an sd-bus connection and turns logind's sleep signal into a Qt
 * signal. The notifier calls process() when the bus socket is readable, and the match callback
 * runs from inside it.
 */
#include "sleep_watch.h"

#include <QSocketNotifier>
#include <systemd/sd-bus.h>

namespace quorlan::runner {

namespace {

int onPrepareForSleep(sd_bus_message *message, void *watch, sd_bus_error *) {
    int sleeping = 0;
    if (sd_bus_message_read(message, "b", &sleeping) >= 0)
        emit static_cast<SleepWatch *>(watch)->prepareForSleep(sleeping != 0);
    return 0;
}

} // namespace

SleepWatch::SleepWatch(QObject *parent)
    : QObject(parent) {
    if (sd_bus_open_system(&m_bus) < 0) {
        m_bus = nullptr;
        return;
    }
    if (sd_bus_match_signal(m_bus, &m_match, "org.freedesktop.login1", "/org/freedesktop/login1",
                            "org.freedesktop.login1.Manager", "PrepareForSleep", onPrepareForSleep,
                            this) < 0) {
        // The call returns null, so isWatching() turns false and the destructor has nothing to
        // close.
        m_bus = sd_bus_flush_close_unref(m_bus);
        return;
    }
    m_notifier = new QSocketNotifier(sd_bus_get_fd(m_bus), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SleepWatch::process);
    // Setting up the match may have read messages into sd-bus's own queue already, and the socket
    // does not turn readable again for those.
    process();
}

SleepWatch::~SleepWatch() {
    delete m_notifier;
    sd_bus_slot_unref(m_match);
    sd_bus_flush_close_unref(m_bus);
}

void SleepWatch::process() {
    int result = 0;
    do {
        result = sd_bus_process(m_bus, nullptr);
    } while (result > 0);
    if (result < 0) {
        // The bus went away: stop watching rather than spin on a dead socket.
        m_notifier->setEnabled(false);
    }
}

} // namespace quorlan::runner
