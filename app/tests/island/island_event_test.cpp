/*
 * Checks how raw page text becomes an island event and how events and host states are written as
 * text. A table feeds texts to fromRaw together with the kind of the receiving island, since a
 * message that is valid for one kind is dropped for another. Text that cannot be accepted gives a
 * dropped event with a reason, not an exception.
 */
#include "island/island_event.h"
#include "island/island_host_state.h"
#include "island_messages.h"

#include <gtest/gtest.h>

namespace quorlan::island {
namespace {

TEST(IslandEventTest, APageTextBecomesAMessageOrADroppedEventNeverAThrow) {
    struct Row {
        const char *name;
        IslandKind kind;
        const char *text;
        const char *eventText; // empty: only the kind is checked
        IslandEvent::Kind kindOfEvent;
    };
    const Row rows[] = {
        {"ready", IslandKind::content, R"({"v":1,"t":"ready","build":"b","protocol":1})",
         "IslandMessageEvent(ready)", IslandEvent::Kind::message},
        {"not JSON", IslandKind::content, "{", "", IslandEvent::Kind::dropped},
        {"a calculator message to the content host", IslandKind::content,
         R"({"v":1,"t":"desmos.changed"})", "", IslandEvent::Kind::dropped},
        {"an application message sent back", IslandKind::content,
         R"({"v":1,"t":"selection.get","req":1})", "", IslandEvent::Kind::dropped},
        {"calculator ready", IslandKind::desmos, R"({"v":1,"t":"desmos.ready","apiVersion":"1"})",
         "IslandMessageEvent(desmos.ready)", IslandEvent::Kind::message},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto event = IslandEvent::fromRaw(row.kind, row.text);
        EXPECT_EQ(event.kind(), row.kindOfEvent);
        // Looks at the first character: an empty text has only its terminating zero there. The
        // rows that expect a drop use this, so the exact wording of the reason is left open.
        if (*row.eventText) {
            EXPECT_EQ(event.text(), row.eventText);
        }
        // A dropped event carries no message, and its text is built from whatever reason it gives.
        if (event.kind() == IslandEvent::Kind::dropped) {
            EXPECT_FALSE(event.reason().empty());
            EXPECT_EQ(event.text(), "IslandDroppedEvent(" + event.reason() + ")");
            EXPECT_EQ(event.message(), nullptr);
        }
    }
}

TEST(IslandEventTest, TextForms) {
    EXPECT_EQ(IslandEvent::crashedEvent("gone").text(), "IslandCrashedEvent(gone)");
    EXPECT_EQ(IslandEvent::droppedEvent("$: bad").text(), "IslandDroppedEvent($: bad)");
    EXPECT_EQ(islandHostStateText(IslandHostState::crashed), "IslandHostState.crashed");
    EXPECT_EQ(islandHostStateText(IslandHostState::disposed), "IslandHostState.disposed");
}

} // namespace
} // namespace quorlan::island
