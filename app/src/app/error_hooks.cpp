/*
 * Routes failures into the event log from two sources: Qt's message handler and the handler given
 * to detached work. Both end in logError(), and both still pass the text on to the earlier handler
 * or to stderr.
 */
#include "app/error_hooks.h"

#include "core/diagnostics/event_log.h"

#include <QPointer>
#include <QThread>
#include <atomic>
#include <cstdio>

namespace quorlan {

namespace {

// Qt calls a message handler as a plain function on whichever thread logs, so the object is found
// through an atomic pointer.
std::atomic<ErrorHooks *> installed{nullptr};

} // namespace

ErrorHooks::ErrorHooks(EventLog &log, QObject *parent)
    : QObject(parent)
    , log_(log) {
    installed.store(this);
    previous_ = qInstallMessageHandler(&ErrorHooks::onMessage);
}

ErrorHooks::~ErrorHooks() {
    // The earlier handler goes back before the pointer is cleared, so new messages already bypass
    // this object.
    qInstallMessageHandler(previous_);
    installed.store(nullptr);
}

FailureHandler ErrorHooks::failureHandler() {
    return [hooks = QPointer<ErrorHooks>(this)](std::exception_ptr failure) {
        const std::string text = describeFailure(failure);
        // Detached work can outlive the hooks; its failure is then printed without being logged.
        if (hooks)
            hooks->logError(text);
        std::fprintf(stderr, "Quorlan: unhandled failure: %s\n", text.c_str());
    };
}

void ErrorHooks::onMessage(QtMsgType type, const QMessageLogContext &context,
                           const QString &message) {
    ErrorHooks *hooks = installed.load();
    if (hooks == nullptr)
        return;
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        // The log belongs to the UI thread: a message from elsewhere is
        // logged there.
        const std::string text = message.toStdString();
        if (QThread::currentThread() == hooks->thread())
            hooks->logError(text);
        else
            QMetaObject::invokeMethod(hooks, [hooks, text] { hooks->logError(text); });
    }
    if (hooks->previous_ != nullptr)
        hooks->previous_(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

void ErrorHooks::logError(const std::string &text) {
    log_.add("error", text);
}

} // namespace quorlan
