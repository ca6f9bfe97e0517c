/*
 * Gathers sleep, battery, clock, user-input and screen changes into the one signal notified, which
 * carries an event name and, for display changes alone, a size. The constructor makes the watchers
 * as children of this object and connects them. A resume also arms the user-input watch, and the
 * screen changes all pass through displayChanged, which reads the primary screen anew.
 */
#include "power_notifications.h"

#include "clock_change_watch.h"
#include "system_bus_watch.h"
#include "user_input_watch.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <quorlan_runner/channel_contract.h>

namespace quorlan::runner {

PowerNotifications::PowerNotifications(QObject *parent)
    : QObject(parent)
    , bus_(new SystemBusWatch(this))
    , userInput_(new UserInputWatch(this))
    , clock_(new ClockChangeWatch(this)) {
    connect(bus_, &SystemBusWatch::prepareForSleep, this, [this](bool sleeping) {
        emit notified(sleepEventName(sleeping), std::nullopt);
        // Armed after the resume has been announced, so input found by this arming is reported
        // behind it.
        if (!sleeping)
            userInput_->arm();
    });
    connect(userInput_, &UserInputWatch::userInput, this,
            [this] { emit notified(channel_contract::power::kResumedByUser, std::nullopt); });
    connect(bus_, &SystemBusWatch::onBatteryChanged, this,
            [this] { emit notified(channel_contract::power::kPowerStatus, std::nullopt); });
    connect(clock_, &ClockChangeWatch::changed, this,
            [this] { emit notified(channel_contract::power::kTimeChanged, std::nullopt); });
    // screenAdded is not emitted for screens that already exist, so these are connected here.
    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watchScreen(screen);
        displayChanged();
    });
    // One unplugged primary screen can raise this signal and the next, so receivers may get the
    // same size twice.
    connect(qApp, &QGuiApplication::screenRemoved, this, &PowerNotifications::displayChanged);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this,
            &PowerNotifications::displayChanged);
}

PowerNotifications::~PowerNotifications() = default;

std::string PowerNotifications::sleepEventName(bool sleeping) {
    return sleeping ? channel_contract::power::kSuspending : channel_contract::power::kResumed;
}

void PowerNotifications::watchScreen(QScreen *screen) {
    // Needs no matching disconnect: Qt drops the connection when the screen object is destroyed.
    connect(screen, &QScreen::geometryChanged, this, &PowerNotifications::displayChanged);
}

void PowerNotifications::displayChanged() {
    const QScreen *primary = QGuiApplication::primaryScreen();
    // Without a screen there is no size to report, so no event goes out.
    if (!primary)
        return;
    const QSize logical = primary->geometry().size();
    // Qt's geometry is in logical pixels: 1280 x 720 at a ratio of 1.5 is reported as 1920 x 1080.
    // Rounding matters for fractional ratios, where plain truncation could lose a pixel.
    const double ratio = primary->devicePixelRatio();
    emit notified(channel_contract::power::kDisplayChanged,
                  QSize(static_cast<int>(std::lround(logical.width() * ratio)),
                        static_cast<int>(std::lround(logical.height() * ratio))));
}

} // namespace quorlan::runner
