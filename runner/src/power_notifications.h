#pragma once

#include <QObject>
#include <QSize>
#include <optional>
#include <string>

class QScreen;

namespace quorlan::runner {

class ClockChangeWatch;
class SleepWatch;

// The system's power, clock and display notifications as the power
// channel's event names: "suspending" before sleep and "resumed" after it
// (logind), "timeChanged" when the wall clock is set, and "displayChanged"
// with the primary screen's size in device pixels when a screen is added,
// removed or changes geometry. Linux tells no user-driven resume from an
// automatic one and has no power-status broadcast here, so "resumedByUser"
// and "powerStatus" are never sent.
class PowerNotifications : public QObject {
    Q_OBJECT

public:
    explicit PowerNotifications(QObject *parent = nullptr);
    ~PowerNotifications() override;

    // The event name for logind's PrepareForSleep argument.
    static std::string sleepEventName(bool sleeping);

signals:
    void notified(const std::string &name, std::optional<QSize> displaySize);

private:
    void watchScreen(QScreen *screen);
    void displayChanged();

    SleepWatch *m_sleep = nullptr;
    ClockChangeWatch *m_clock = nullptr;
};

} // namespace quorlan::runner
