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

    bool isWatching() const { return m_fd >= 0; }

signals:
    void changed();

private:
    bool arm();
    void readTimer();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quorlan::runner
