/*
 * Feeds the power watch real D-Bus signals and checks the named events it reports, then checks on
 * hand-built events which kinds count as user input. FakeSystemBus must be constructed before
 * PowerNotifications, because its constructor sets the environment variable that leads the watch
 * to the private bus. Signals come from the bus daemon, a separate process, so the test waits for
 * them with waitFor(), while the simulated keys and clicks take effect before the next statement.
 */
#include "power_notifications.h"
#include "user_input_watch.h"

#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <string>
#include <systemd/sd-bus.h>
#include <vector>

namespace quorlan::runner {
namespace {

// A private message bus standing in for the system bus: the program's watch
// connects to it through DBUS_SYSTEM_BUS_ADDRESS, and the test owns the
// names of logind and UPower on it to send their signals.
class FakeSystemBus {
public:
    // Any failure leaves bus_ null, which is what isUp() reports. The early return never sets it,
    // and the chain below stops at the first negative result and clears it, since
    // sd_bus_flush_close_unref() returns null.
    FakeSystemBus() {
        // With --nofork the daemon stays the direct child of this QProcess, so the destructor can
        // kill it. The printed address is the only way the test learns where to connect.
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead(10000))
            return;
        address_ = daemon_.readLine().trimmed().toStdString();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", QByteArray::fromStdString(address_));
        // Marking the connection as a bus client makes sd-bus introduce itself to the daemon on
        // start; without that it could not own names.
        if (sd_bus_new(&bus_) < 0 || sd_bus_set_address(bus_, address_.c_str()) < 0 ||
            sd_bus_set_bus_client(bus_, 1) < 0 || sd_bus_start(bus_) < 0 ||
            sd_bus_request_name(bus_, "org.freedesktop.login1", 0) < 0 ||
            sd_bus_request_name(bus_, "org.freedesktop.UPower", 0) < 0)
            bus_ = sd_bus_flush_close_unref(bus_);
    }
    // The connection is closed while its daemon still runs. The variable is unset so that later
    // tests in the process do not look for a dead bus. A null bus_ is accepted here.
    ~FakeSystemBus() {
        sd_bus_flush_close_unref(bus_);
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        daemon_.kill();
        daemon_.waitForFinished();
    }

    bool isUp() const { return bus_ != nullptr; }

    void prepareForSleep(bool sleeping) {
        sd_bus_emit_signal(bus_, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                           "PrepareForSleep", "b", static_cast<int>(sleeping));
        // No event loop serves this connection, so a message left in its queue would have nobody
        // to send it; the flush writes it out now.
        sd_bus_flush(bus_);
    }

    // UPower's PropertiesChanged with one boolean property.
    void upowerChanged(const char *property, bool value) {
        sd_bus_message *message = nullptr;
        sd_bus_message_new_signal(bus_, &message, "/org/freedesktop/UPower",
                                  "org.freedesktop.DBus.Properties", "PropertiesChanged");
        sd_bus_message_append(message, "s", "org.freedesktop.UPower");
        // The 1 is the number of dictionary entries, followed by the key, the type held in the
        // variant and the value. A D-Bus boolean is passed as an int, hence the cast.
        sd_bus_message_append(message, "a{sv}", 1, property, "b", static_cast<int>(value));
        // The list of invalidated properties is part of the signature and must be present even
        // when empty.
        sd_bus_message_append(message, "as", 0);
        sd_bus_send(bus_, message, nullptr);
        // sd_bus_send() keeps its own reference for as long as it needs the message, so this one
        // is dropped here.
        sd_bus_message_unref(message);
        sd_bus_flush(bus_);
    }

private:
    QProcess daemon_;
    std::string address_;
    sd_bus *bus_ = nullptr;
};

// Waits for a message from another process, which no amount of draining
// the loop can hurry; bounded so a lost signal fails instead of hanging.
bool waitFor(const std::function<bool()> &done) {
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Asked once more after the loop, so a condition met during the last turn counts even if the
    // deadline ran out with it.
    return done();
}

TEST(PowerNotificationsTest, ReportsSleepResumeFirstInputAndBatteryFromTheSystemBus) {
    FakeSystemBus bus;
    ASSERT_TRUE(bus.isUp()) << "dbus-daemon must be installed";
    PowerNotifications power;
    std::vector<std::string> events;
    QObject::connect(&power, &PowerNotifications::notified,
                     [&](const std::string &name, auto) { events.push_back(name); });
    QWidget window;
    window.show();

    QTest::keyClick(&window, Qt::Key_A);
    bus.prepareForSleep(true);
    bus.prepareForSleep(false);
    // Two events from three actions: the key pressed before the sleep must add none.
    ASSERT_TRUE(waitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"suspending", "resumed"}))
        << "input before the resume is nobody's resume";

    // The pointer move must not use up the one report due after a resume. The key then triggers
    // it, and the click finds it already spent.
    QTest::mouseMove(&window, QPoint(5, 5));
    QTest::keyClick(&window, Qt::Key_B);
    QTest::mouseClick(&window, Qt::LeftButton);
    EXPECT_EQ(events, (std::vector<std::string>{"suspending", "resumed", "resumedByUser"}))
        << "the first key after the resume, once";

    bus.upowerChanged("LidIsClosed", true);
    bus.upowerChanged("OnBattery", true);
    // Four is the three events so far plus one: the lid change is expected to add nothing, the
    // battery change a powerStatus.
    ASSERT_TRUE(waitFor([&] { return events.size() == 4; }));
    EXPECT_EQ(events.back(), "powerStatus");
}

TEST(UserInputWatchTest, CountsOnlyWhatAPersonDoes) {
    const QPointF at(1, 1);
    struct Case {
        const char *name;
        std::unique_ptr<QEvent> event;
        bool userInput;
    };
    // The pairs differ in one respect each: a press counts but its release does not, and a mouse
    // button counts but mere movement does not.
    Case cases[] = {
        {"key press", std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier),
         true},
        {"key release", std::make_unique<QKeyEvent>(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier),
         false},
        {"button press",
         std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, at, at, Qt::LeftButton,
                                       Qt::LeftButton, Qt::NoModifier),
         true},
        {"pointer move",
         std::make_unique<QMouseEvent>(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton,
                                       Qt::NoModifier),
         false},
        {"paint", std::make_unique<QEvent>(QEvent::Paint), false},
    };
    // Taken by reference because a Case owns its event through a unique_ptr and cannot be copied.
    for (const Case &c : cases)
        EXPECT_EQ(UserInputWatch::isUserInput(*c.event), c.userInput) << c.name;
}

} // namespace
} // namespace quorlan::runner
