/*
 * Reports the first deliberate input after arming through a temporary event filter on the whole
 * application. arm() installs the filter and eventFilter() removes it again, so one arming gives
 * one signal.
 */
#include "user_input_watch.h"

#include <QCoreApplication>
#include <QEvent>

namespace quorlan::runner {

UserInputWatch::UserInputWatch(QObject *parent)
    : QObject(parent) {}

UserInputWatch::~UserInputWatch() {
    disarm();
}

void UserInputWatch::arm() {
    // Without an application object nothing is installed and armed_ stays false.
    if (armed_ || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    armed_ = true;
}

void UserInputWatch::disarm() {
    if (!armed_)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    armed_ = false;
}

bool UserInputWatch::isUserInput(const QEvent &event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

bool UserInputWatch::eventFilter(QObject *watched, QEvent *event) {
    if (armed_ && isUserInput(*event)) {
        // Disarmed before the signal goes out, so a slot may call arm() again. The event itself is
        // not swallowed.
        disarm();
        emit userInput();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorlan::runner
