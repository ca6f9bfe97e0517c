#include "app/program_channels.h"

#include "core/async/detached.h"

#include <QDebug>
#include <QWidget>
#include <cstdio>
#include <qn/toolkit/engine.h>

namespace quorlan {

namespace {

void printLine(const QString &line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QCoro::Task<> takePendingLinks(LaunchLinks &launchLinks, bool print) {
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
    , powerEvents_(engine.appMessenger()) {}

ProgramChannels *ProgramChannels::start(qn::Engine &engine) {
    auto *channels = new ProgramChannels(engine);
    const bool print = qn::Engine::isTestMode();
    if (print) {
        connect(&channels->launchLinks_, &LaunchLinks::links, channels,
                [](const QString &link) { printLine(QStringLiteral("launch link: ") + link); });
        connect(&channels->launchLinks_, &LaunchLinks::activations, channels,
                [] { printLine(QStringLiteral("activation")); });
    }
    // On the next turn of the loop, after the entry has set the first screen.
    QMetaObject::invokeMethod(
        channels,
        [channels, print] {
            startDetached(
                takePendingLinks(channels->launchLinks_, print), [](std::exception_ptr failure) {
                    qWarning().noquote() << "quorlan/launch takePending:"
                                         << QString::fromStdString(describeFailure(failure));
                });
        },
        Qt::QueuedConnection);
    return channels;
}

} // namespace quorlan
