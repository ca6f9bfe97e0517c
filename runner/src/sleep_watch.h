#pragma once

#include <QObject>

class QSocketNotifier;
struct sd_bus;
struct sd_bus_slot;

namespace quorlan::runner {

// Listens for logind's PrepareForSleep signal on the system bus: true just
// before the machine sleeps, false once it has woken. Without a system bus
// (a container, a test machine) it stays silent.
class SleepWatch : public QObject {
    Q_OBJECT

public:
    explicit SleepWatch(QObject *parent = nullptr);
    ~SleepWatch() override;

    bool isWatching() const { return m_bus != nullptr; }

signals:
    void prepareForSleep(bool sleeping);

private:
    void process();

    sd_bus *m_bus = nullptr;
    sd_bus_slot *m_match = nullptr;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quorlan::runner
