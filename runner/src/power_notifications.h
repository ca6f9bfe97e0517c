#pragma once

#include <QObject>
#include <QSize>
#include <optional>
#include <string>

class QScreen;

namespace quorlan::runner {

class ClockChangeWatch;
class SystemBusWatch;
class UserInputWatch;

// The system's power, clock and display notifications as the power
// channel's event names: "suspending" before sleep and "resumed" after it
// (logind), then "resumedByUser" at the user's first input after that
// resume; "powerStatus" when the machine switches between mains and battery
// (UPower); "timeChanged" when the wall clock is set; and "displayChanged"
// with the primary screen's size in device pixels when a screen is added,
// removed or changes geometry.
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

    SystemBusWatch *bus_ = nullptr;
    UserInputWatch *userInput_ = nullptr;
    ClockChangeWatch *clock_ = nullptr;
};

} // namespace quorlan::runner
