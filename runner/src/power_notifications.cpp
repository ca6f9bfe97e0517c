#include "power_notifications.h"

#include "clock_change_watch.h"
#include "sleep_watch.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <quorlan_runner/channel_contract.h>

namespace quorlan::runner {

PowerNotifications::PowerNotifications(QObject *parent)
    : QObject(parent)
    , m_sleep(new SleepWatch(this))
    , m_clock(new ClockChangeWatch(this)) {
    connect(m_sleep, &SleepWatch::prepareForSleep, this,
            [this](bool sleeping) { emit notified(sleepEventName(sleeping), std::nullopt); });
    connect(m_clock, &ClockChangeWatch::changed, this,
            [this] { emit notified(channel_contract::power::kTimeChanged, std::nullopt); });
    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watchScreen(screen);
        displayChanged();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &PowerNotifications::displayChanged);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this,
            &PowerNotifications::displayChanged);
}

PowerNotifications::~PowerNotifications() = default;

std::string PowerNotifications::sleepEventName(bool sleeping) {
    return sleeping ? channel_contract::power::kSuspending : channel_contract::power::kResumed;
}

void PowerNotifications::watchScreen(QScreen *screen) {
    connect(screen, &QScreen::geometryChanged, this, &PowerNotifications::displayChanged);
}

void PowerNotifications::displayChanged() {
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    const QSize logical = primary->geometry().size();
    const double ratio = primary->devicePixelRatio();
    emit notified(channel_contract::power::kDisplayChanged,
                  QSize(static_cast<int>(std::lround(logical.width() * ratio)),
                        static_cast<int>(std::lround(logical.height() * ratio))));
}

} // namespace quorlan::runner
