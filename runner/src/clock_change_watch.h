#pragma once

#include <QObject>

class QSocketNotifier;

namespace quorlan::runner {

// Notices when the system's wall clock is set: a timer on the real-time
// clock armed far ahead with TFD_TIMER_CANCEL_ON_SET is cancelled by every
// clock change.
class ClockChangeWatch : public QObject {
    Q_OBJECT

public:
    explicit ClockChangeWatch(QObject *parent = nullptr);
    ~ClockChangeWatch() override;

    bool isWatching() const { return fd_ >= 0; }

signals:
    void changed();

private:
    bool arm();
    void readTimer();

    int fd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace quorlan::runner
