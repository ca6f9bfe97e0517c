/*
 * Ties three channel objects to the engine's messenger and, in test mode, echoes what arrives on
 * the launch channel. start() connects the echo before it returns, while queued links are fetched
 * later by takePendingLinks(). Both routes print a link in the same form, so a test can read them
 * alike.
 */
#include "app/program_channels.h"

#include "core/async/detached.h"

#include <QDebug>
#include <QWidget>
#include <cstdio>
#include <qn/toolkit/engine.h>

namespace quorlan {

namespace {

// Flushed after each line, because output to a pipe is usually buffered in blocks and a waiting
// test would not see the line in time.
void printLine(const QString &line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The links are taken in either mode; `print` decides only about the echo. `launchLinks` is used
// by reference and must stay alive until the take has finished.
QCoro::Task<> takeAndPrint(LaunchLinks &launchLinks, bool print) {
    const QStringList pending = co_await launchLinks.takePending();
    if (print) {
        for (const QString &link : pending)
            printLine(QStringLiteral("launch link: ") + link);
    }
}

} // namespace

ProgramChannels::ProgramChannels(qn::Engine &engine)
    : QObject(engine.view())
    , launchLinks_(engine.appMessenger())
    , powerEvents_(engine.appMessenger())
    , window_(engine.appMessenger()) {}

ProgramChannels *ProgramChannels::start(qn::Engine &engine) {
    auto *channels = new ProgramChannels(engine);
    if (qn::Engine::isTestMode()) {
        connect(&channels->launchLinks_, &LaunchLinks::links, channels,
                [](const QString &link) { printLine(QStringLiteral("launch link: ") + link); });
        connect(&channels->launchLinks_, &LaunchLinks::activations, channels,
                [] { printLine(QStringLiteral("activation")); });
    }
    return channels;
}

void ProgramChannels::takePendingLinks() {
    if (pendingTaken_)
        return;
    // Set before the task starts, so a call made while the task still waits, or after it has
    // failed, does not take the links again.
    pendingTaken_ = true;
    startDetached(takeAndPrint(launchLinks_, qn::Engine::isTestMode()),
                  [](std::exception_ptr failure) {
                      qWarning().noquote() << "quorlan/launch takePending:"
                                           << QString::fromStdString(describeFailure(failure));
                  });
}

} // namespace quorlan
