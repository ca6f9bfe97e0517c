/*
 * Covers the host's own rules, with a fake web view in place of a browser: start and failure, the
 * ready time-out, queued posts, checking of page messages, restarts after crashes and disposal.
 * The host asks a maker function for a view when it opens and again at each restart, and the
 * fixture keeps track of the views it hands out. Tests play the page through say and the browser
 * through fail, then read the recorded calls, posts and events. Posts and restarts finish on the
 * event loop, so drainEvents comes before the checks on them.
 */
#include "fake_island_webview.h"
#include "island/island_event.h"
#include "island/webview_island_host.h"
#include "island_messages.h"

#include <QPointer>
#include <event_loop.h>
#include <fake_time.h>
#include <gtest/gtest.h>
#include <observe.h>

namespace quorlan::island {
namespace {

using namespace std::chrono_literals;
using qn::test::await;
using qn::test::drainEvents;
using test::FakeIslandWebview;

constexpr const char *kReady = R"({"v":1,"t":"ready","build":"b1","protocol":1})";

// The request number only serves to tell messages apart when order and loss are checked.
std::shared_ptr<const IslandMessage> selection(std::int64_t request) {
    return std::make_shared<SelectionGetMessage>(request);
}

// Uses the message's own encoder, so comparisons show which messages arrived and in what order,
// not whether the encoding is right.
std::string selectionText(std::int64_t request) {
    return selection(request)->encode();
}

class WebviewIslandHostTest : public ::testing::Test {
protected:
    // The maker reads nextInitializeError and nextHold when a view is made, so a test must set
    // them before open. The kind is a parameter so that a derived fixture can run the same setup
    // for the calculator.
    explicit WebviewIslandHostTest(IslandKind kind = IslandKind::content)
        : host(
              kind,
              [this] {
                  auto view = std::make_unique<FakeIslandWebview>();
                  if (nextInitializeError)
                      view->initializeError = *nextInitializeError;
                  view->holdInitialize = nextHold;
                  // Noted before ownership passes to the host, which from then on decides how long
                  // the view lives.
                  views.push_back(view.get());
                  return view;
              },
              time, time) {
        QObject::connect(&host, &IslandHost::eventEmitted,
                         [this](const IslandEvent &event) { events.push_back(event.text()); });
    }

    void open() { await(host.open()); }
    // The newest view, so after a restart this is the replacement. It may be used only after open
    // and while the host still holds the view.
    FakeIslandWebview &view() { return *views.back(); }
    // Handling the message is immediate, but queued posts go out through the event loop, hence the
    // drain.
    void ready() {
        view().say(kReady);
        drainEvents();
    }
    std::optional<std::string> problem() {
        const auto &value = host.problem().value();
        return value ? std::optional(value->toStdString()) : std::nullopt;
    }

    quorlan::test::FakeTime time;
    // These pointers turn null when the host destroys a view, which lets tests check its release
    // without touching freed memory.
    std::vector<QPointer<FakeIslandWebview>> views;
    std::optional<std::string> nextInitializeError;
    // When set, the next view does not finish initialising until the test settles this completion.
    std::shared_ptr<Completion<void>> nextHold;
    WebviewIslandHost host;
    std::vector<std::string> events;
};

TEST_F(WebviewIslandHostTest, OpenStartsTheViewAndLoadsTheIslandPage) {
    EXPECT_EQ(host.state(), IslandHostState::idle);
    open();
    EXPECT_EQ(host.state(), IslandHostState::loading);
    ASSERT_EQ(views.size(), 1u);
    // The order is part of the check: allowed hosts come before the load. Nothing follows hosts
    // because the content island allows none.
    EXPECT_EQ(view().calls,
              (std::vector<std::string>{"initialize", "hosts ",
                                        "load quorlan-island://island.quorlan/content.html"}));
    ready();
    EXPECT_EQ(host.state(), IslandHostState::ready);
    EXPECT_EQ(events, std::vector<std::string>{"IslandMessageEvent(ready)"});
}

TEST_F(WebviewIslandHostTest, OpenTwiceOrAfterDisposeIsAStateError) {
    open();
    EXPECT_THROW(await(host.open()), IslandHostStateError);
    await(host.dispose());
    // EXPECT_THROW checks only the type, and the text is what tells a disposed host from one
    // opened twice.
    try {
        await(host.open());
        FAIL() << "a disposed host opened";
    } catch (const IslandHostStateError &error) {
        EXPECT_STREQ(error.what(), "WebviewIslandHost is disposed");
    }
}

TEST_F(WebviewIslandHostTest, AStartFailureIsReportedAndThrown) {
    nextInitializeError = "no browser engine";
    EXPECT_THROW(open(), std::runtime_error);
    EXPECT_EQ(host.state(), IslandHostState::crashed);
    // The problem text and the event below word the same failure differently, and both wordings
    // are fixed here.
    EXPECT_EQ(problem(), "the island could not start: no browser engine");
    EXPECT_EQ(events,
              std::vector<std::string>{"IslandCrashedEvent(initialize failed: no browser engine)"});
}

// A page that never says "ready" used to leave the host loading for ever
// behind a blank island; it now ends in the failed state.
TEST_F(WebviewIslandHostTest, APageThatNeverSaysReadyEndsCrashed) {
    open();
    // One second short of the limit the host must still be waiting; the 1 s step below then brings
    // it to exactly 15 s.
    time.advance(14s);
    EXPECT_EQ(host.state(), IslandHostState::loading);
    EXPECT_EQ(problem(), std::nullopt);
    time.advance(1s);
    EXPECT_EQ(host.state(), IslandHostState::crashed);
    EXPECT_EQ(problem(), "the island page did not say ready within 15 s");
    EXPECT_EQ(events, std::vector<std::string>{
                          "IslandCrashedEvent(the island page did not say ready within 15 s)"});
    // A page that answers after all still comes up, and the problem goes.
    ready();
    EXPECT_EQ(host.state(), IslandHostState::ready);
    EXPECT_EQ(problem(), std::nullopt);
}

// The time-out still ends in crashed but must not overwrite the earlier problem, which says more
// about the cause.
TEST_F(WebviewIslandHostTest, ALoadErrorBeforeTheTimeOutKeepsItsText) {
    open();
    emit view().loadError("load error: connectionReset");
    time.advance(15s);
    EXPECT_EQ(host.state(), IslandHostState::crashed);
    EXPECT_EQ(problem(), "load error: connectionReset");
}

TEST_F(WebviewIslandHostTest, PostsBeforeReadyArriveInOrderAfterIt) {
    // Posting is allowed even before open, when there is no view at all; the message waits in the
    // same queue as the later ones.
    host.post(selection(1));
    open();
    host.post(selection(2));
    host.post(selection(3));
    // Gives a wrongly early delivery the chance to happen, so that the empty list below means
    // something.
    drainEvents();
    EXPECT_TRUE(view().posted.empty());
    ready();
    EXPECT_EQ(view().posted, (std::vector{selectionText(1), selectionText(2), selectionText(3)}));
    host.post(selection(4));
    drainEvents();
    EXPECT_EQ(view().posted.back(), selectionText(4));
}

TEST_F(WebviewIslandHostTest, TheQueueKeepsTheNewest256) {
    open();
    for (int i = 0; i < 300; ++i)
        host.post(selection(i));
    ready();
    ASSERT_EQ(view().posted.size(), 256u);
    // Of the 300 posts, numbered 0 to 299, the oldest 300 - 256 = 44 are dropped, so 44 is the
    // first to survive.
    EXPECT_EQ(view().posted.front(), selectionText(44));
    EXPECT_EQ(view().posted.back(), selectionText(299));
}

TEST_F(WebviewIslandHostTest, PostDropsWhatIsNotForThePageAndNeverThrows) {
    open();
    ready();
    // For the calculator island only.
    host.post(std::make_shared<DesmosModeMessage>("graphing"));
    // Text that JSON cannot carry.
    EXPECT_NO_THROW(host.post(std::make_shared<MediaPutMessage>("k\xff", "image/png", "AA==")));
    // A null message is dropped like the others and must not be dereferenced.
    host.post(nullptr);
    drainEvents();
    EXPECT_TRUE(view().posted.empty());
    await(host.dispose());
    EXPECT_NO_THROW(host.post(selection(1)));
    drainEvents();
}

TEST_F(WebviewIslandHostTest, InvalidPageTextsAreDroppedWithTheirReason) {
    open();
    ready();
    // Removes the ready event so that the indexes below start with the first text said here.
    events.clear();
    view().say("{not json");
    view().say(R"({"v":1,"t":"desmos.ready","apiVersion":"1"})");
    view().say(R"({"v":1,"t":"split.changed","split":0.5})");
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].rfind("IslandDroppedEvent(not JSON: ", 0), 0u) << events[0];
    EXPECT_EQ(events[1], "IslandDroppedEvent($.t: desmos.ready is not for the content island)");
    EXPECT_EQ(events[2], "IslandMessageEvent(split.changed)");
    // Bad messages are reported and dropped, without costing the page its ready state.
    EXPECT_EQ(host.state(), IslandHostState::ready);
}

TEST_F(WebviewIslandHostTest, CrashesRestartWithinTheLimitThenTheHostGivesUp) {
    open();
    ready();
    const struct {
        // The wait since the previous crash, not a time from the start: the crashes fall at 0, 10,
        // 20 and 30 s. The fourth finds three earlier ones within 60 s and is not restarted.
        std::chrono::seconds at;
        bool restarted;
    } crashes[] = {{0s, true}, {10s, true}, {10s, true}, {10s, false}};
    for (const auto &[wait, restarted] : crashes) {
        time.advance(wait);
        const std::size_t before = views.size();
        // Used only to make the view fail. A restart destroys it during the drain, so later steps
        // call view() again.
        FakeIslandWebview &old = view();
        old.fail(1);
        drainEvents();
        EXPECT_TRUE(events.back().starts_with("IslandCrashedEvent(WebviewProcessFailure("))
            << events.back();
        if (restarted) {
            EXPECT_EQ(views.size(), before + 1);
            EXPECT_EQ(host.state(), IslandHostState::loading);
            // Brings the new view up, so that the next round again starts from a ready host.
            ready();
        } else {
            EXPECT_EQ(views.size(), before);
            EXPECT_EQ(host.state(), IslandHostState::crashed);
            EXPECT_EQ(problem(), "the island crashed 3 times within 60 s");
        }
    }
}

TEST_F(WebviewIslandHostTest, ACrashOutsideTheWindowRestartsAgain) {
    open();
    // The crashes fall at 0, 10, 20 and 70 s. By the last one the crash at 0 s is more than 60 s
    // old, which leaves fewer than three in the window, so the host restarts once more.
    for (const auto wait : {0s, 10s, 10s, 50s}) {
        time.advance(wait);
        view().fail(0);
        drainEvents();
        ready();
    }
    // The first view and one more for each of the four crashes.
    EXPECT_EQ(views.size(), 5u);
    EXPECT_EQ(host.state(), IslandHostState::ready);
}

TEST_F(WebviewIslandHostTest, ARestartDropsTheQueueAndDisposesTheOldView) {
    open();
    // Queued for a page that never became ready; the crash takes this message with it, while the
    // one posted after the restart is delivered.
    host.post(selection(1));
    QPointer<FakeIslandWebview> first = views.front();
    first->fail(2);
    drainEvents();
    // The host let go of the old view once it was disposed.
    EXPECT_TRUE(first.isNull());
    ASSERT_EQ(views.size(), 2u);
    host.post(selection(2));
    ready();
    EXPECT_EQ(view().posted, std::vector{selectionText(2)});
}

TEST_F(WebviewIslandHostTest, FailuresOfOtherProcessesChangeNothing) {
    open();
    ready();
    // Kinds 0, 1 and 2 lead to a restart in the other tests; these must not.
    for (const int kind : {3, 4, 5, 6, 7})
        view().fail(kind);
    drainEvents();
    EXPECT_EQ(views.size(), 1u);
    EXPECT_EQ(host.state(), IslandHostState::ready);
}

TEST_F(WebviewIslandHostTest, AfterDisposeTheOldViewIsHeardNoMore) {
    open();
    QPointer<FakeIslandWebview> first = views.front();
    await(host.dispose());
    EXPECT_EQ(host.state(), IslandHostState::disposed);
    EXPECT_TRUE(host.eventsClosed());
    EXPECT_TRUE(first.isNull());
    await(host.dispose());
    // The page never said ready, so its 15 s limit would run out within this step. Disposal must
    // have ended that wait, or the state would change and an event would appear.
    time.advance(20s);
    EXPECT_EQ(host.state(), IslandHostState::disposed);
    EXPECT_TRUE(events.empty());
}

TEST_F(WebviewIslandHostTest, BlockedHistoryKeepsTheNewest50) {
    open();
    for (int i = 0; i < 60; ++i)
        emit view().blocked({"resource", "https://example.com/" + std::to_string(i)});
    ASSERT_EQ(host.blockedEvents().size(), 50u);
    // Of 60 entries numbered 0 to 59, the first ten are pushed out, so the oldest one left is
    // number 10.
    EXPECT_EQ(host.blockedEvents().front().uri, "https://example.com/10");
    EXPECT_EQ(host.blockedEvents().back().uri, "https://example.com/59");
}

TEST_F(WebviewIslandHostTest, ViewOperationsWaitForAnInitialisedView) {
    // The fixture and the test share one completion: the maker hands it to the view, and the test
    // settles it later.
    auto held = nextHold = std::make_shared<Completion<void>>();
    // Started without waiting, because awaiting it here would never return while initialisation is
    // held.
    auto opening = quorlan::test::observe(host.open());
    // Initialisation is under way: nothing to act on yet.
    EXPECT_EQ(await(host.capturePreview()), std::nullopt);
    // Returns at once although no view can act on it yet; the host remembers the wish and applies
    // it later.
    await(host.setVisible(false));
    Outcome<void> done;
    done.setValue();
    held->settle(std::move(done));
    ASSERT_TRUE(qn::test::drainUntil([&] { return opening->isSettled(); }));
    // The remembered hide follows initialize and hosts, in the place where a plain open has the
    // load.
    EXPECT_EQ(view().calls[2], "hide");
    EXPECT_EQ(await(host.capturePreview()), QByteArray("png"));
    await(host.focus());
    ready();
    await(host.releaseFocus());
    drainEvents();
    // Releasing focus has two halves: the view takes the focus back, and the page is told with a
    // message. The page must be ready for the second, hence ready() above.
    EXPECT_EQ(view().calls.back(), "reclaimFocus");
    EXPECT_EQ(view().posted.back(), R"({"v":1,"t":"focus.release"})");
}

// Runs the same fixture for the desmos kind, which has its own page, allowed hosts and set of
// accepted messages.
class CalculatorIslandHostTest : public WebviewIslandHostTest {
protected:
    CalculatorIslandHostTest()
        : WebviewIslandHostTest(IslandKind::desmos) {}
};

TEST_F(CalculatorIslandHostTest, LoadsTheCalculatorPageWithItsServiceHosts) {
    open();
    // The fake joins the allowed hosts with commas, so this one entry checks both of them and
    // their order.
    EXPECT_EQ(view().calls,
              (std::vector<std::string>{"initialize", "hosts www.desmos.com,*.desmos.com",
                                        "load quorlan-island://island.quorlan/desmos.html"}));
    ready();
    // A selection request is meant for the content island, so it is dropped here, the reverse of
    // the calculator message dropped by the content host.
    host.post(selection(1));
    drainEvents();
    EXPECT_TRUE(view().posted.empty());
}

} // namespace
} // namespace quorlan::island
