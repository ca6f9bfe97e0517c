#pragma once

#include <QObject>

class QSocketNotifier;

namespace quorlan::runner {

// Turns SIGTERM and SIGINT into a Qt signal on the UI loop, so that a session
// logout or a test harness closes the window as the user would.
class TerminationSignal : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignal(QObject *parent = nullptr);
    ~TerminationSignal() override;

signals:
    void received();

private:
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace quorlan::runner
