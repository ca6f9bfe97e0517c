/*
 * Exercises the two ends of a MessengerLink: a message sent at one end reaches the handler set for
 * its channel at the other, and the answer goes back to the sender's callback. Neither leg runs
 * inside the call that starts it, so the tests pump the event loop before they look at results.
 */
#include <event_loop.h>
#include <gtest/gtest.h>
#include <optional>
#include <qn/toolkit/binary_messenger.h>

namespace qn {
namespace {

using test::drainEvents;
using test::drainUntil;

TEST(BinaryMessengerTest, DeliversBothWaysLaterOnTheLoop) {
    MessengerLink link;
    struct Direction {
        BinaryMessenger &from;
        BinaryMessenger &to;
    };
    for (const auto &[from, to] : {Direction{link.app(), link.host()}, {link.host(), link.app()}}) {
        ByteBuffer received;
        std::optional<ByteBuffer> reply;
        bool repliedInsideAnswer = false;
        to.setMessageHandler("c", [&](ByteBuffer message, BinaryReply answer) {
            received = std::move(message);
            answer({9});
            repliedInsideAnswer = reply.has_value();
        });
        from.send("c", {1, 2}, [&](ByteBuffer bytes) { reply = std::move(bytes); });
        EXPECT_TRUE(received.empty()) << "delivered inside send";
        ASSERT_TRUE(drainUntil([&] { return reply.has_value(); }));
        EXPECT_EQ(received, (ByteBuffer{1, 2}));
        EXPECT_EQ(*reply, ByteBuffer{9});
        EXPECT_FALSE(repliedInsideAnswer);
        // The handler captures locals of this pass by reference, so it is removed before they go
        // out of scope.
        to.setMessageHandler("c", {});
    }
}

TEST(BinaryMessengerTest, UnhandledChannelRepliesEmpty) {
    MessengerLink link;
    // The handler on another channel shows that lookup goes by name: "c" still gets the empty
    // reply, not this one's 1.
    link.host().setMessageHandler("other", [](ByteBuffer, BinaryReply answer) { answer({1}); });
    std::optional<ByteBuffer> reply;
    link.app().send("c", {1}, [&](ByteBuffer bytes) { reply = std::move(bytes); });
    ASSERT_TRUE(drainUntil([&] { return reply.has_value(); }));
    EXPECT_TRUE(reply->empty());
}

TEST(BinaryMessengerTest, DestroyingTheLinkDropsWhatIsOnItsWay) {
    auto link = std::make_unique<MessengerLink>();
    int delivered = 0;
    int replies = 0;
    BinaryReply kept;
    link->host().setMessageHandler("c", [&](ByteBuffer, BinaryReply answer) {
        ++delivered;
        kept = std::move(answer);
    });
    link->app().send("c", {1}, [&](ByteBuffer) { ++replies; });
    // The first delivery puts an answer function in hand. The link is then destroyed with the
    // second message and the first answer both still queued, so each direction has something to
    // drop.
    ASSERT_TRUE(drainUntil([&] { return delivered == 1; }));
    link->app().send("c", {2}, [&](ByteBuffer) { ++replies; });
    kept({3}); // a reply now on its way
    link.reset();
    drainEvents();
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(replies, 0);
    kept({4}); // a handler answering after the link is gone is harmless
    drainEvents();
    EXPECT_EQ(replies, 0);
}

} // namespace
} // namespace qn
