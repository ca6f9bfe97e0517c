#include "event_loop.h"

#include <QCoreApplication>

namespace qn::test {

namespace {
// Queued work posts more queued work (a reply posts its callback); a few
// hundred rounds settle any chain a test builds without ever waiting.
constexpr int kDrainRounds = 200;
// Rounds spin rather than sleep, so waiting for another thread's answer (a
// database on a loaded machine under the sanitizers) takes many of them.
constexpr int kMaxRounds = 10'000'000;

void processOnce() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
} // namespace

void drainEvents() {
    for (int round = 0; round < kDrainRounds; ++round)
        processOnce();
}

bool drainUntil(const std::function<bool()> &done) {
    for (int round = 0; round < kMaxRounds; ++round) {
        if (done())
            return true;
        processOnce();
    }
    return done();
}

} // namespace qn::test
