/*
 * Opens, posts to and disposes of a fake island host, then checks the states, events and label
 * that come out. The host waits on a fake clock, so an open finishes only once the test advances
 * that clock, while the reply to a posted message is emitted inside post() itself. A posted
 * message ends up in one of two lists, posted or refused; one that cannot be written as JSON makes
 * post() throw and lands in neither. One test exercises the message writer directly, without a
 * host.
 */
#include "fake_time.h"
#include "island/fake_island_host.h"
#include "island/island_placeholder.h"
#include "island_messages.h"
#include "observe.h"

#include <QWidget>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorlan::island {
namespace {

using namespace std::chrono_literals;

// Everything a listener of one host hears.
struct Heard {
    std::vector<IslandHostState> states;
    std::vector<IslandEvent> events;
    int ends = 0;

    // The lambdas hold this, so a Heard has to stay where it was built; a copy would hear nothing.
    // The host is both sender and context object, so the connections end with the host.
    explicit Heard(IslandHost &host) {
        // The notice carries no state, so the handler asks the host for it. The list is therefore
        // right only if the host stores the new state before it notifies.
        QObject::connect(&host.stateListenable(), &ValueNotifierBase::changed, &host,
                         [this, &host] { states.push_back(host.state()); });
        QObject::connect(&host, &IslandHost::eventEmitted, &host,
                         [this](const IslandEvent &event) { events.push_back(event); });
        QObject::connect(&host, &IslandHost::eventsEnded, &host, [this] { ++ends; });
    }
};

IslandAnnotationSet noAnnotations() {
    return IslandAnnotationSet({}, {}, {});
}

// The index counts from zero while the host's label counts from one: index 2 of 27 reads "Question
// 3 of 27".
std::shared_ptr<const IslandMessage> questionShow(std::int64_t qid, std::int64_t index,
                                                  std::int64_t total) {
    return std::make_shared<QuestionShowMessage>(qid, index, total, std::nullopt,
                                                 std::vector<std::string>{}, false, noAnnotations(),
                                                 std::nullopt, std::nullopt);
}

std::shared_ptr<const IslandMessage> moduleLoad(std::int64_t moduleId, int questions) {
    // The questions are empty objects because only their number matters to these tests: 27 of them
    // give the label "27 questions".
    std::vector<Json> list(static_cast<std::size_t>(questions), Json::object());
    return std::make_shared<ModuleLoadMessage>(moduleId, std::move(list));
}

class FakeIslandHostTest : public ::testing::Test {
protected:
    // Time stands still until a test calls advance(), which is what lets a test look at a host
    // halfway through opening.
    test::FakeTime time_;
};

TEST_F(FakeIslandHostTest, OpenGoesThroughLoadingToReadyAndSaysReady) {
    FakeIslandHost host(IslandKind::content, time_);
    Heard heard(host);

    auto opened = test::observe(host.open());
    EXPECT_EQ(host.state(), IslandHostState::loading);
    EXPECT_FALSE(opened->isSettled());
    // Advancing by nothing still runs work that is already due, and the open needs just that: it
    // is unsettled before this line and settled after it.
    time_.advance(0us);

    ASSERT_TRUE(opened->isSettled());
    // get() rethrows a failure of the open, so a failed open ends the test here rather than at a
    // later, less clear check.
    opened->outcome().get();
    EXPECT_EQ(heard.states, (std::vector{IslandHostState::loading, IslandHostState::ready}));
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].text(), "IslandMessageEvent(ready)");
    const auto *ready = dynamic_cast<const ReadyMessage *>(heard.events[0].message().get());
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->build(), "fake-island");
    EXPECT_EQ(ready->protocol(), 1);
    EXPECT_EQ(host.openCount(), 1);
}

// A host that is already ready accepts another open and goes through the whole cycle again, so a
// listener hears two ready messages and has to cope with the second.
TEST_F(FakeIslandHostTest, OpenAgainRepeatsLoadingAndReady) {
    FakeIslandHost host(IslandKind::desmos, time_);
    Heard heard(host);
    test::observe(host.open());
    time_.advance(0us);
    test::observe(host.open());
    time_.advance(0us);

    EXPECT_EQ(heard.states, (std::vector{IslandHostState::loading, IslandHostState::ready,
                                         IslandHostState::loading, IslandHostState::ready}));
    EXPECT_EQ(heard.events.size(), 2u);
    EXPECT_EQ(host.openCount(), 2);
}

// The failure arrives through the task's outcome and not as a throw from open() itself. It is
// there without advancing the clock, and the refused open does not count in openCount().
TEST_F(FakeIslandHostTest, OpenAfterDisposeFailsWithTheStateError) {
    FakeIslandHost host(IslandKind::content, time_);
    test::observe(host.dispose());
    auto opened = test::observe(host.open());
    ASSERT_TRUE(opened->isSettled());
    try {
        opened->outcome().get();
        FAIL() << "open of a disposed fake succeeded";
    } catch (const IslandHostStateError &error) {
        EXPECT_STREQ(error.what(), "FakeIslandHost is disposed");
    }
    EXPECT_EQ(host.openCount(), 0);
}

// The open is still waiting when the host is disposed. When the clock runs it must notice that and
// stop: going on to ready would bring a disposed host back to life and send an event after the
// stream had ended. The open has to settle either way, or its caller would wait for ever.
TEST_F(FakeIslandHostTest, DisposeWhileOpeningLeavesItDisposedAndSilent) {
    FakeIslandHost host(IslandKind::content, time_);
    Heard heard(host);
    auto opened = test::observe(host.open());
    test::observe(host.dispose());
    time_.advance(0us);

    ASSERT_TRUE(opened->isSettled());
    EXPECT_EQ(host.state(), IslandHostState::disposed);
    EXPECT_TRUE(heard.events.empty());
    EXPECT_EQ(heard.ends, 1);
}

// One message the application posts and what the fake does with it.
struct ReplyRow {
    const char *name;
    IslandKind kind;
    // A function and not a list, so the messages are built when the row runs.
    std::function<std::vector<std::shared_ptr<const IslandMessage>>()> messages;
    // The type of the reply to the last message; empty when none is due.
    std::string replyType;
    // The label after the last message.
    QString label;
    // Null in the rows without a reply; the loop leaves such a row before it would call this.
    std::function<void(const IslandMessage &)> checkReply;
};

template <typename M> const M &as(const IslandMessage &message) {
    const auto *typed = dynamic_cast<const M *>(&message);
    // A reference cannot say "no match", so a reply of another type throws, which ends the whole
    // test and not just the current row.
    if (!typed)
        throw std::runtime_error("reply of another type");
    return *typed;
}

// Each row runs on a host of its own. Only the rows that show a question or load a module expect a
// label; the others expect it to stay empty. A reply type of "" means that the host must stay
// silent.
std::vector<ReplyRow> replyRows() {
    using List = std::vector<std::shared_ptr<const IslandMessage>>;
    return {
        {"module.load", IslandKind::content, [] { return List{moduleLoad(5, 27)}; },
         "module.loaded", QStringLiteral("module 5 · 27 questions"),
         [](const IslandMessage &reply) {
             const auto &loaded = as<ModuleLoadedMessage>(reply);
             EXPECT_EQ(loaded.moduleId(), 5);
             // The clock does not move in this test, so 1.0 is a set figure from the fake and not
             // a measured time.
             EXPECT_EQ(loaded.ms(), 1.0);
             EXPECT_TRUE(loaded.failed().empty());
         }},
        {"question.show", IslandKind::content, [] { return List{questionShow(42, 2, 27)}; },
         "question.shown", QStringLiteral("Question 3 of 27 (#42)"),
         [](const IslandMessage &reply) {
             const auto &shown = as<QuestionShownMessage>(reply);
             EXPECT_EQ(shown.qid(), 42);
             EXPECT_EQ(shown.ms(), 1.0);
         }},
        {"selection.get before any question",
         IslandKind::content,
         [] { return List{std::make_shared<SelectionGetMessage>(7)}; },
         "selection.current",
         {},
         [](const IslandMessage &reply) {
             const auto &current = as<SelectionCurrentMessage>(reply);
             EXPECT_EQ(current.req(), 7);
             // With no question shown yet the reply still comes, with 0 as the question id and no
             // container or text.
             EXPECT_EQ(current.qid(), 0);
             EXPECT_EQ(current.container(), std::nullopt);
             EXPECT_EQ(current.text(), std::nullopt);
         }},
        {"selection.get names the last question shown", IslandKind::content,
         [] {
             // Two questions are shown so that the row can tell the last from the first: keeping
             // the first would give id 11 where 12 is expected.
             return List{questionShow(11, 0, 3), questionShow(12, 1, 3),
                         std::make_shared<SelectionGetMessage>(8)};
         },
         "selection.current", QStringLiteral("Question 2 of 3 (#12)"),
         [](const IslandMessage &reply) {
             const auto &current = as<SelectionCurrentMessage>(reply);
             EXPECT_EQ(current.req(), 8);
             EXPECT_EQ(current.qid(), 12);
         }},
        {"desmos.init",
         IslandKind::desmos,
         [] {
             return List{std::make_shared<DesmosInitMessage>("graphing", Json{{"x", 1}})};
         },
         "desmos.ready",
         {},
         [](const IslandMessage &reply) {
             EXPECT_EQ(as<DesmosReadyMessage>(reply).apiVersion(), "1.11");
         }},
        {"desmos.getState after init",
         IslandKind::desmos,
         [] {
             // Both messages are answered, desmos.ready first and desmos.state second; the loop
             // checks the type and content of the last one. The state handed over in the init must
             // come back unchanged.
             return List{std::make_shared<DesmosInitMessage>("graphing", Json{{"x", 1}}),
                         std::make_shared<DesmosGetStateMessage>(3)};
         },
         "desmos.state",
         {},
         [](const IslandMessage &reply) {
             const auto &state = as<DesmosStateMessage>(reply);
             EXPECT_EQ(state.req(), 3);
             EXPECT_EQ(state.state(), (Json{{"x", 1}}));
         }},
        {"desmos.getState before init",
         IslandKind::desmos,
         [] { return List{std::make_shared<DesmosGetStateMessage>(4)}; },
         "desmos.state",
         {},
         [](const IslandMessage &reply) {
             // Asking before any init yields an empty object, not null and not silence. An init
             // without a state, in the next row, gives the same.
             EXPECT_EQ(as<DesmosStateMessage>(reply).state(), Json::object());
         }},
        {"desmos.getState after an init without state",
         IslandKind::desmos,
         [] {
             return List{std::make_shared<DesmosInitMessage>("scientific", std::nullopt),
                         std::make_shared<DesmosGetStateMessage>(5)};
         },
         "desmos.state",
         {},
         [](const IslandMessage &reply) {
             EXPECT_EQ(as<DesmosStateMessage>(reply).state(), Json::object());
         }},
        {"init",
         IslandKind::content,
         [] {
             // From here to the end of the table the messages are accepted and recorded but not
             // answered. focus.release appears once for each kind, as both islands take it.
             return List{std::make_shared<InitMessage>("practice", "reading", "rw", "none", 1.0,
                                                       0.5, true, false, 0.0)};
         },
         "",
         {},
         nullptr},
        {"view.set",
         IslandKind::content,
         [] {
             return List{std::make_shared<ViewSetMessage>(1.25, std::nullopt, std::nullopt,
                                                          std::nullopt, true, std::nullopt)};
         },
         "",
         {},
         nullptr},
        {"state.patch",
         IslandKind::content,
         [] { return List{std::make_shared<StatePatchMessage>(1, "A", std::nullopt, true)}; },
         "",
         {},
         nullptr},
        {"media.put",
         IslandKind::content,
         [] { return List{std::make_shared<MediaPutMessage>("k", "image/png", "AAAA")}; },
         "",
         {},
         nullptr},
        {"annot.apply",
         IslandKind::content,
         [] {
             return List{std::make_shared<AnnotApplyMessage>("s1", std::nullopt, "highlight",
                                                             "yellow", std::nullopt)};
         },
         "",
         {},
         nullptr},
        {"focus.release to content",
         IslandKind::content,
         [] { return List{std::make_shared<FocusReleaseMessage>()}; },
         "",
         {},
         nullptr},
        {"desmos.mode",
         IslandKind::desmos,
         [] { return List{std::make_shared<DesmosModeMessage>("scientific")}; },
         "",
         {},
         nullptr},
        {"focus.release to the calculator",
         IslandKind::desmos,
         [] { return List{std::make_shared<FocusReleaseMessage>()}; },
         "",
         {},
         nullptr},
    };
}

TEST_F(FakeIslandHostTest, AnswersWhatAPageWouldAnswer) {
    for (const auto &row : replyRows()) {
        SCOPED_TRACE(row.name);
        // A new host for each row keeps the last question, the stored calculator state and the
        // message lists from leaking into the next row. It is never opened: posting works on an
        // idle host too.
        FakeIslandHost host(row.kind, time_);
        Heard heard(host);
        const auto messages = row.messages();
        std::size_t replies = 0;
        for (const auto &message : messages) {
            host.post(message);
            // The reply arrives inside post().
            replies = heard.events.size();
        }

        EXPECT_EQ(host.posted().size(), messages.size());
        EXPECT_TRUE(host.refused().empty());
        // Qt treats a null and an empty QString as equal, so a row's {} matches a label that was
        // never set.
        EXPECT_EQ(host.label().value(), row.label);
        if (row.replyType.empty()) {
            EXPECT_TRUE(heard.events.empty());
            continue;
        }
        // This has to stop the row, since back() on an empty list is undefined. The check of the
        // event's kind below stops it for a like reason: only then is message() used as a pointer.
        ASSERT_GE(replies, 1u);
        const auto &last = heard.events.back();
        ASSERT_EQ(last.kind(), IslandEvent::Kind::message) << last.text();
        EXPECT_EQ(last.message()->type(), row.replyType);
        row.checkReply(*last.message());
    }
}

// A message for the other kind of island is no error to the caller: post() returns, nothing is
// emitted, and the message is kept in refused() and not in posted(). A test of the application has
// to look at refused() to notice such a mistake.
TEST_F(FakeIslandHostTest, AMessageOfTheOtherIslandIsRefusedSilently) {
    FakeIslandHost content(IslandKind::content, time_);
    FakeIslandHost calculator(IslandKind::desmos, time_);
    Heard heardContent(content);
    Heard heardCalculator(calculator);

    content.post(std::make_shared<DesmosInitMessage>("graphing", std::nullopt));
    calculator.post(std::make_shared<InitMessage>("practice", "reading", "rw", "none", 1.0, 0.5,
                                                  true, false, 0.0));

    EXPECT_EQ(content.refused().size(), 1u);
    EXPECT_TRUE(content.posted().empty());
    EXPECT_EQ(calculator.refused().size(), 1u);
    EXPECT_TRUE(calculator.posted().empty());
    EXPECT_TRUE(heardContent.events.empty());
    EXPECT_TRUE(heardCalculator.events.empty());
    EXPECT_EQ(content.desmosState(), std::nullopt);
}

// Writing comes first in post(), before the message is recorded, answered or applied. Otherwise a
// failed post would leave traces of a message that a page could never have received.
TEST_F(FakeIslandHostTest, AMessageTheWriterCannotWriteFailsBeforeAnythingIsRecorded) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::pair<const char *, std::shared_ptr<const IslandMessage>> rows[] = {
        // Not UTF-8: no JSON text can carry it.
        {"text that is not UTF-8", std::make_shared<DesmosModeMessage>("\xff")},
        // JSON has no such numbers; written as null they would reach the
        // page as a message it cannot read.
        {"a field that is not a number",
         std::make_shared<ViewSetMessage>(nan, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt, std::nullopt)},
        {"an infinite number inside a JSON value",
         std::make_shared<DesmosInitMessage>("graphing", Json{{"zoom", {1.0, infinity}}})},
    };
    for (const auto &[name, message] : rows) {
        SCOPED_TRACE(name);
        // The host is of a kind the message belongs to; on the other kind it could be refused for
        // that reason, and the row would prove nothing about writing.
        FakeIslandHost host(message->islands().front(), time_);
        Heard heard(host);
        EXPECT_ANY_THROW(host.post(message));
        EXPECT_TRUE(host.posted().empty());
        EXPECT_TRUE(host.refused().empty());
        EXPECT_TRUE(heard.events.empty());
        // The desmos.init row does carry a state, so an empty value here shows that it was not
        // stored before the writing failed.
        EXPECT_EQ(host.desmosState(), std::nullopt);
    }
}

TEST(IslandMessageEncodeTest, ANumberThatIsNotFiniteNamesItsPlace) {
    // The zoom of 1.0 is fine and the second argument, the split, is infinite, so the error has to
    // name $.split and not merely the message.
    const ViewSetMessage message(1.0, std::numeric_limits<double>::infinity(), std::nullopt,
                                 std::nullopt, std::nullopt, std::nullopt);
    try {
        static_cast<void>(message.encode());
        FAIL() << "written: " << message.toJson().dump();
    } catch (const JsonFormatError &error) {
        EXPECT_STREQ(error.what(), "Cannot write island message: $.split is not a finite number");
    }
}

TEST_F(FakeIslandHostTest, AListenerThatPostsFromItsHandlerGetsItsReplyToo) {
    FakeIslandHost host(IslandKind::content, time_);
    std::vector<std::string> types;
    QObject::connect(&host, &IslandHost::eventEmitted, &host, [&](const IslandEvent &event) {
        // Noted before the nested post. The second reply comes back through this same handler
        // while the first call is still running, so noting it afterwards would list the two in
        // reverse. The nesting stops there, because selection.current does not match the condition
        // below.
        types.emplace_back(event.message()->type());
        if (event.isMessageOfType(QuestionShownMessage::kType))
            host.post(std::make_shared<SelectionGetMessage>(1));
    });
    host.post(questionShow(9, 0, 1));
    EXPECT_EQ(types, (std::vector<std::string>{"question.shown", "selection.current"}));
}

// Dispose may be called twice: the second call changes no state and does not end the stream again.
// A later post does not throw but goes to refused(), though its kind is right for this host.
TEST_F(FakeIslandHostTest, DisposeEndsTheStreamOnceAndLaterPostsAreRefused) {
    FakeIslandHost host(IslandKind::content, time_);
    Heard heard(host);
    test::observe(host.dispose());
    test::observe(host.dispose());
    host.post(questionShow(1, 0, 1));

    EXPECT_EQ(heard.states, (std::vector{IslandHostState::disposed}));
    EXPECT_EQ(heard.ends, 1);
    EXPECT_TRUE(heard.events.empty());
    EXPECT_TRUE(host.posted().empty());
    EXPECT_EQ(host.refused().size(), 1u);
    EXPECT_EQ(host.state(), IslandHostState::disposed);
}

// Without a preview set the capture succeeds with no value, so callers must handle its absence.
// The visibility and focus calls settle without the clock moving and leave an unopened host idle.
TEST_F(FakeIslandHostTest, PreviewAndTheQuietOperations) {
    FakeIslandHost host(IslandKind::content, time_);
    auto none = test::observe(host.capturePreview());
    ASSERT_TRUE(none->isSettled());
    EXPECT_EQ(none->outcome().get(), std::nullopt);

    host.setPreview(QByteArray("png"));
    auto preview = test::observe(host.capturePreview());
    EXPECT_EQ(preview->outcome().get(), std::optional<QByteArray>(QByteArray("png")));

    EXPECT_TRUE(test::observe(host.setVisible(false))->isSettled());
    EXPECT_TRUE(test::observe(host.focus())->isSettled());
    EXPECT_TRUE(test::observe(host.releaseFocus())->isSettled());
    EXPECT_EQ(host.state(), IslandHostState::idle);
}

TEST_F(FakeIslandHostTest, TheViewNamesTheIslandAndFollowsTheLabel) {
    FakeIslandHost calculator(IslandKind::desmos, time_);
    QWidget parent;
    auto *view = dynamic_cast<IslandPlaceholder *>(calculator.buildView(&parent));
    ASSERT_NE(view, nullptr);
    // With an empty label the view shows the island's name alone; once there is a label it follows
    // after a dash.
    EXPECT_EQ(view->text(), QStringLiteral("Desmos island"));

    FakeIslandHost content(IslandKind::content, time_);
    auto *contentView = dynamic_cast<IslandPlaceholder *>(content.buildView(&parent));
    ASSERT_NE(contentView, nullptr);
    EXPECT_EQ(contentView->text(), QStringLiteral("Content island"));
    // The view was built before this post, so its text can change only if it follows the host's
    // label instead of reading it once.
    content.post(questionShow(42, 2, 27));
    EXPECT_EQ(contentView->text(), QStringLiteral("Content island — Question 3 of 27 (#42)"));
    contentView->resize(320, 200);
    // grab() makes the widget paint itself into a pixmap, so this runs the painting code without a
    // window on screen. The resize gives it an area to paint.
    EXPECT_FALSE(contentView->grab().isNull());
}

} // namespace
} // namespace quorlan::island
