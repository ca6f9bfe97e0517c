#pragma once

#include <QObject>

class QSocketNotifier;
struct sd_bus;
struct sd_bus_slot;

namespace quorlan::runner {

// Listens on the system bus for the two power signals the program reports:
// logind's PrepareForSleep (true just before the machine sleeps, false once
// it has woken) and UPower's OnBattery property (the machine switched
// between mains and battery). Without a system bus (a container, a test
// machine) it stays silent; without UPower only the sleep signal comes.
class SystemBusWatch : public QObject {
    Q_OBJECT

public:
    explicit SystemBusWatch(QObject *parent = nullptr);
    ~SystemBusWatch() override;

    bool isWatching() const { return bus_ != nullptr; }

signals:
    void prepareForSleep(bool sleeping);
    void onBatteryChanged(bool onBattery);

private:
    void process();

    sd_bus *bus_ = nullptr;
    sd_bus_slot *sleepMatch_ = nullptr;
    sd_bus_slot *batteryMatch_ = nullptr;
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace quorlan::runner
