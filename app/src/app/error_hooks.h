#pragma once

#include "core/async/failure.h"

#include <QObject>
#include <QtMessageHandler>

namespace quorlan {

class EventLog;

// Puts the application's unexpected failures into the event log (kind
// "error") without hiding them: Qt's critical messages still reach the
// handler that was there before, and the failures of detached work are
// still printed. One at a time per process; removed when destroyed.
class ErrorHooks : public QObject {
    Q_OBJECT

public:
    explicit ErrorHooks(EventLog &log, QObject *parent = nullptr);
    ~ErrorHooks() override;

    // For work nobody awaits: logs the failure, then prints it.
    FailureHandler failureHandler();

private:
    static void onMessage(QtMsgType type, const QMessageLogContext &context,
                          const QString &message);
    void logError(const std::string &text);

    EventLog &log_;
    QtMessageHandler previous_ = nullptr;
};

} // namespace quorlan
