/*
 * Sends notifications from the program's end of a messenger link and checks which of them
 * PowerEvents passes on through its events signal. The method name alone picks the event; the
 * other names tried here are answered with success and publish nothing. A listener gets what is
 * sent while it is connected, with no replay of earlier events. The tests read their listeners
 * straight after send() has seen the reply.
 */
#include "channels/power_events.h"

#include <event_loop.h>
#include <gtest/gtest.h>
#include <optional>
#include <qn/toolkit/method_channel.h>
#include <vector>

namespace quorlan {
namespace {

using qn::EncodableMap;
using qn::EncodableValue;
using qn::MethodResponse;
using qn::test::drainUntil;

class PowerEventsTest : public ::testing::Test {
protected:
    // Turns the event loop until the callback has filled the local it refers to. Without a reply
    // it returns notImplemented, which cannot pass for the success the table expects.
    MethodResponse send(const std::string &method, const EncodableValue &arguments) {
        std::optional<MethodResponse> response;
        program.invokeMethod(method, arguments, [&](MethodResponse r) { response = std::move(r); });
        EXPECT_TRUE(drainUntil([&] { return response.has_value(); })) << method;
        return response.value_or(MethodResponse::notImplemented());
    }

    // Both times are given as 64-bit integers; 1704067200000 would not fit in 32 bits.
    static EncodableValue stamped(const std::string &event) {
        return EncodableMap{{"event", event},
                            {"wallClockMs", std::int64_t{1704067200000}},
                            {"tickMs", std::int64_t{5000}}};
    }

    // The link comes first because both ends are made from it, and it is destroyed after them.
    qn::MessengerLink link;
    PowerEvents powerEvents{link.app()};
    qn::MethodChannel program{link.host(), PowerEvents::kChannel};
};

TEST_F(PowerEventsTest, TurnsTheProgramsNotificationsIntoEngineEvents) {
    std::vector<PowerEvent> heard;
    QObject::connect(&powerEvents, &PowerEvents::events,
                     [&](PowerEvent event) { heard.push_back(event); });
    const struct {
        const char *method;
        EncodableValue arguments;
        std::optional<PowerEvent> expected;
    } cases[] = {
        {"suspending", stamped("suspending"), PowerEvent::suspending},
        {"resumed", stamped("resumed"), PowerEvent::resumed},
        {"timeChanged", stamped("timeChanged"), PowerEvent::timeChanged},
        // Only the automatic resume counts; the one after user input follows it.
        {"resumedByUser", stamped("resumedByUser"), std::nullopt},
        {"powerStatus", stamped("powerStatus"), std::nullopt},
        {"displayChanged",
         EncodableMap{{"event", "displayChanged"}, {"width", 1920}, {"height", 1080}},
         std::nullopt},
        {"Resumed", stamped("Resumed"), std::nullopt},
        // The method decides, whatever the arguments say.
        {"suspending", stamped("resumed"), PowerEvent::suspending},
        {"timeChanged", EncodableValue(), PowerEvent::timeChanged},
    };
    for (const auto &[method, arguments, expected] : cases) {
        SCOPED_TRACE(method);
        heard.clear();
        EXPECT_EQ(send(method, arguments), MethodResponse::success());
        // One comparison covers a missing event and a surplus one: a row without an expected event
        // needs an empty list, and the others need exactly one entry. "Resumed" falls in the first
        // group because names are matched with their case.
        EXPECT_EQ(heard, expected ? std::vector<PowerEvent>{*expected} : std::vector<PowerEvent>{});
    }
}

TEST_F(PowerEventsTest, ReachesOnlyTheListenersSubscribedAtThatMoment) {
    send("suspending", stamped("suspending"));
    std::vector<PowerEvent> early, late;
    const auto subscription = QObject::connect(&powerEvents, &PowerEvents::events,
                                               [&](PowerEvent e) { early.push_back(e); });
    send("resumed", stamped("resumed"));
    // Connected after "resumed" was sent and before the other listener leaves, so each hears one
    // event: early gets resumed, late gets timeChanged. The "suspending" sent before either was
    // connected reaches neither.
    QObject::connect(&powerEvents, &PowerEvents::events, [&](PowerEvent e) { late.push_back(e); });
    QObject::disconnect(subscription); // an engine disposed
    send("timeChanged", stamped("timeChanged"));
    EXPECT_EQ(early, std::vector<PowerEvent>{PowerEvent::resumed});
    EXPECT_EQ(late, std::vector<PowerEvent>{PowerEvent::timeChanged});
}

// The type name is part of the text, so anything that compares it must expect "PowerEvent.resumed"
// and not "resumed".
TEST(PowerEventText, NamesTheMember) {
    EXPECT_EQ(toString(PowerEvent::resumed), "PowerEvent.resumed");
    EXPECT_EQ(toString(PowerEvent::suspending), "PowerEvent.suspending");
    EXPECT_EQ(toString(PowerEvent::timeChanged), "PowerEvent.timeChanged");
}

} // namespace
} // namespace quorlan
