/*
 * Runs HomeController against a backend answered by hand, a clock moved by hand and real store
 * files in a temporary folder. A test starts a refresh through observe(), which runs it as far as
 * the waiting backend call, then answers that call by its index and drains events until the
 * refresh settles. What the controller did is read from its own getters, from the store's cache
 * and from the lists its hooks fill. The fixture's objects are shared by reference with the
 * controller, so they have to outlive it. The last test uses the built-in backend instead, which
 * answers after a delay on the fake clock.
 */
#include "core/api/fixtures/fixture_v1_api.h"
#include "core/store/app_database.h"
#include "core/store/store_test_support.h"
#include "fake_home_api.h"
#include "fake_time.h"
#include "features/home/home_controller.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorlan {
namespace {

using namespace std::chrono_literals;
using test::await;
using test::observe;

// The id becomes part of the store's file name: 4411 gives store-4411.db, which two tests open by
// that literal name. Change them together.
constexpr std::int64_t kLena = 4411;
constexpr std::int64_t kOmar = 5522;

// A session the tests steer through its public fields. Student updates are recorded and go no
// further, so userId stays as set even when a reply names another student.
class FakeSession final : public HomeSession {
public:
    bool signedIn = true;
    std::optional<std::int64_t> userId = kLena;
    std::vector<Student> updates;

    // Both parts are needed: with signedIn true but no userId the session still counts as signed
    // out.
    bool isSignedIn() const override { return signedIn && userId.has_value(); }
    std::optional<std::int64_t> sessionUserId() const override { return userId; }
    QCoro::Task<> updateStudent(Student student) override {
        updates.push_back(std::move(student));
        co_return;
    }
};

// A row with just the flags polling depends on here. midterm(true, false) waits for its start and
// is live; midterm(false, true) has been handed in and is not.
MidtermRow midterm(bool beforeStart, bool submitted) {
    MidtermRow row;
    row.midtermId = 31;
    row.title = "Autumn midterm";
    row.subject = "MATH";
    row.isBeforeStart = beforeStart;
    row.submitted = submitted;
    return row;
}

// The server runs 90 s ahead of the fake wall clock's start.
HomeResponse reply(std::int64_t studentId, std::vector<MidtermRow> midterms = {}) {
    HomeResponse home;
    home.schema = 1;
    // Fixed rather than read from the running clock, so a second reply(kLena) built later in a
    // test equals the first and can serve as the expected value.
    home.serverNow = test::FakeTime::kDefaultWallStart + 90s;
    home.student = {studentId, studentId == kLena ? "Lena" : "Omar", "Okafor"};
    home.midterms = std::move(midterms);
    return home;
}

// The leading false says the body is new; a home reply then has to come with it.
HomeFetch modified(HomeResponse home, std::optional<std::string> etag) {
    return {false, std::move(home), std::move(etag)};
}

// The leading true means the held reply is still good, so there is no body. The tag may be
// missing, which differs from a new tag.
HomeFetch notModified(std::optional<std::string> etag) {
    return {true, std::nullopt, std::move(etag)};
}

// Has to return void for ASSERT_TRUE to compile. The assertion leaves this helper alone, so after
// a timeout the failure is recorded and the calling test runs on.
template <class T> void waitFor(const std::shared_ptr<Completion<T>> &result) {
    ASSERT_TRUE(qn::test::drainUntil([&] { return result->isSettled(); }));
}

class HomeControllerTest : public ::testing::Test {
protected:
    HomeControllerTest() {
        // The body runs after the members are built, so the controller exists here. Tests compare
        // this count before and after a step, as a refresh announces both its start and its end.
        QObject::connect(&controller, &HomeController::changed, [this] { ++notifications; });
        // Records the stores the controller hands out, apart from `opened`, which records the
        // requests to open one. Equal lists mean that each opened store was also announced.
        controller.setUserStoreHook([this](UserStore &store) { hooked.push_back(store.userId()); });
        controller.setUpdateRequiredHook(
            [this](const UpdateRequired &required) { updateHook.push_back(required.updateUrl()); });
    }

    // Clearing comes first so that the failures sent below reach a controller that has already let
    // go of its state and ignores them.
    ~HomeControllerTest() override {
        await(controller.clear());
        // Answer what is still waiting, so no coroutine stays suspended.
        for (auto &call : api.calls) {
            // A call the test has answered is skipped; just those still waiting get the failure.
            if (!call.answer->isSettled())
                call.answer->fail(std::make_exception_ptr(NetworkError("test over")));
        }
        // Runs what those failures left queued while the members that the coroutines use still
        // exist.
        qn::test::drainEvents();
    }

    // The id is noted before the store is made, so `opened` shows how often and in which order
    // stores were asked for. A second entry for the same student would mean a needless reopening.
    QCoro::Task<std::unique_ptr<UserStore>> openStore(std::int64_t userId) {
        opened.push_back(userId);
        co_return std::make_unique<UserStore>(
            userId,
            std::make_unique<AppDatabase>(folder / ("store-" + std::to_string(userId) + ".db")));
    }

    // Reads the reply from the store itself, not from the controller's memory, so a test can tell
    // that it was really written. No store gives the same result as an empty cache.
    std::optional<CachedHome> cachedIn(UserStore *store) {
        return store ? await(store->homeCache().read()) : std::nullopt;
    }

    // One refresh answered with `fetch`, run to its end.
    void refreshWith(HomeFetch fetch) {
        // Needs a signed-in session and no fetch under way, since the answer goes to the newest
        // call. If the refresh made no call and the list were empty, size() - 1 would wrap round
        // and at() would throw.
        auto done = observe(controller.refresh());
        api.answer(api.calls.size() - 1, std::move(fetch));
        waitFor(done);
        // Rethrows a failure of the refresh, which would otherwise stay unseen in the outcome.
        done->outcome().get();
    }

    test::TempFolder folder;
    // Serves as wall clock, as scheduler and as the source of serverClock, so one advance() moves
    // timestamps and poll timers together.
    test::FakeTime time;
    ServerClock serverClock{time};
    test::FakeHomeApi api;
    FakeSession session;
    std::vector<std::int64_t> opened;
    std::vector<std::int64_t> hooked;
    std::vector<std::string> updateHook;
    std::vector<std::string> logLines;
    int notifications = 0;
    // Declared last on purpose: members are destroyed in reverse order, so the controller goes
    // before the clock, backend, session and lists it refers to. A member it uses must be added
    // above it.
    HomeController controller{{
        .api = api,
        .session = session,
        .openUserStore = [this](std::int64_t userId) { return openStore(userId); },
        .clock = time,
        .serverClock = serverClock,
        .scheduler = time,
        .log = [this](const std::string &kind,
                      const std::string &message) { logLines.push_back(kind + ": " + message); },
    }};
};

TEST_F(HomeControllerTest, FirstFetchKeepsReplyTagAndTimeAndCachesThem) {
    auto done = observe(controller.refresh());
    // True before any event is processed: refresh() runs straight through to the backend call,
    // announcing its start on the way.
    EXPECT_TRUE(controller.refreshing());
    EXPECT_EQ(notifications, 1);
    ASSERT_EQ(api.calls.size(), 1u);
    EXPECT_EQ(api.calls[0].etag, std::nullopt);

    // Separates the time of the request from the time of the answer. The expected fetchedAt is
    // start + 2 s, the moment of the answer.
    time.advance(2s);
    api.answer(0, modified(reply(kLena), "\"v1\""));
    waitFor(done);
    done->outcome().get();

    ASSERT_TRUE(controller.home().has_value());
    EXPECT_EQ(controller.home()->student.id, kLena);
    EXPECT_EQ(controller.etag(), "\"v1\"");
    EXPECT_EQ(controller.fetchedAt(), time.wallNow());
    EXPECT_FALSE(controller.refreshing());
    EXPECT_EQ(controller.problem(), std::nullopt);
    EXPECT_TRUE(serverClock.synced());
    // The reply's time is taken as it stands, with nothing added for the 2 s the call took: the
    // server clock reads start + 90 s while the wall clock reads start + 2 s.
    EXPECT_EQ(serverClock.now(), reply(kLena).serverNow);
    ASSERT_EQ(session.updates.size(), 1u);
    EXPECT_EQ(session.updates[0].fullName(), "Lena Okafor");
    EXPECT_EQ(opened, (std::vector<std::int64_t>{kLena}));
    EXPECT_EQ(hooked, (std::vector<std::int64_t>{kLena}));

    // The cache has to hold the same reply, tag and time as the controller, or a restart would
    // show something else.
    const auto cached = cachedIn(controller.userStore());
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->home.toJson(), reply(kLena).toJson());
    EXPECT_EQ(cached->etag, "\"v1\"");
    EXPECT_EQ(cached->fetchedAt, time.wallNow());
}

// A not-modified answer without a tag keeps "v1", and one with "v2" replaces it. Both count as a
// fresh fetch, so the time moves in memory and in the cache.
TEST_F(HomeControllerTest, NotModifiedAnswersMoveTheTimeAndKeepOrReplaceTheTag) {
    struct Case {
        std::optional<std::string> answered;
        std::string kept;
    };
    const Case cases[] = {{std::nullopt, "\"v1\""}, {"\"v2\"", "\"v2\""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answered.value_or("(no tag)"));
        // Puts "v1" back for the second case, which would otherwise start from what the first one
        // left.
        refreshWith(modified(reply(kLena), "\"v1\""));
        // The count so far is also the index of the next call: 1 in the first round and 3 in the
        // second, as a round makes two calls.
        const auto requests = api.calls.size();

        auto done = observe(controller.refresh());
        ASSERT_EQ(api.calls.size(), requests + 1);
        EXPECT_EQ(api.calls.back().etag, "\"v1\"");
        time.advance(30s);
        api.answer(requests, notModified(c.answered));
        waitFor(done);

        EXPECT_EQ(controller.etag(), c.kept);
        EXPECT_EQ(controller.fetchedAt(), time.wallNow());
        // The answer carried no body, so the reply from the earlier fetch must still be there.
        EXPECT_EQ(controller.home()->student.id, kLena);
        const auto cached = cachedIn(controller.userStore());
        ASSERT_TRUE(cached.has_value());
        EXPECT_EQ(cached->etag, c.kept);
        EXPECT_EQ(cached->fetchedAt, time.wallNow());
    }
}

// Sending the tag with no reply to go with it could bring another not-modified answer, and the
// controller would still have nothing to show. The tag is therefore held back until a reply is
// held.
TEST_F(HomeControllerTest, WithoutAReplyHeldTheFetchSendsNoTag) {
    // A tag without a reply: a not-modified answer to a fetch that held none.
    refreshWith(notModified("\"stale\""));
    EXPECT_EQ(controller.etag(), "\"stale\"");
    EXPECT_FALSE(controller.home().has_value());

    refreshWith(modified(reply(kLena), "\"v1\""));
    EXPECT_EQ(api.calls[1].etag, std::nullopt);
}

TEST_F(HomeControllerTest, StartsWithTheCachedReplyThenRefreshesWithItsTag) {
    // An hour old, so that a restored time cannot be mistaken for the current one.
    const Instant cachedAt = time.wallNow() - 1h;
    {
        // Fills the cache through a connection of its own and closes it before the controller
        // opens the same file. The name has to match the one openStore() builds for kLena.
        AppDatabase database(folder / "store-4411.db");
        HomeCache cache(database);
        await(cache.save(reply(kLena, {midterm(true, false)}), "\"c1\"", cachedAt));
        await(database.close());
    }

    await(controller.restoreCached());
    ASSERT_TRUE(controller.home().has_value());
    EXPECT_EQ(controller.home()->midterms.size(), 1u);
    EXPECT_EQ(controller.etag(), "\"c1\"");
    EXPECT_EQ(controller.fetchedAt(), cachedAt);
    EXPECT_EQ(notifications, 1);
    // Restoring shows the cached reply with its old time and asks the backend for nothing.
    EXPECT_TRUE(api.calls.empty());

    // Returns while the fetch it started is still waiting for an answer. That is why the test
    // drains on refreshing() below instead of on this task.
    await(controller.onSignedIn());
    ASSERT_EQ(api.calls.size(), 1u);
    EXPECT_EQ(api.calls[0].etag, "\"c1\"");
    api.answer(0, notModified("\"c1\""));
    qn::test::drainUntil([&] { return !controller.refreshing(); });
    EXPECT_FALSE(controller.refreshing());
    EXPECT_EQ(controller.fetchedAt(), time.wallNow());
    EXPECT_EQ(controller.home()->midterms.size(), 1u);
    // Signing in used the store that the restore had opened.
    EXPECT_EQ(opened, (std::vector<std::int64_t>{kLena}));
}

// Handled failures end the refresh normally and show up as a problem, a message, a log line or a
// hook call. The table lists which of these each failure produces; the reply and its tag survive
// them all.
TEST_F(HomeControllerTest, FailuresSetTheProblemAndKeepTheReplyOnScreen) {
    ApiErrorBody signedOut;
    signedOut.detail = "Please sign in again.";
    signedOut.code = "not_authenticated";
    // No code and no detail here. The log line then names the reason, as in "home: HTTP 500
    // maintenance", and there is no message to show. With neither code nor reason the line ends
    // after the status and a space.
    ApiErrorBody maintenance;
    maintenance.reason = "maintenance";
    struct Case {
        const char *name;
        std::function<void(test::FakeHomeApi &, std::size_t)> fail;
        std::optional<HomeProblem> problem;
        std::optional<std::string> message;
        std::vector<std::string> log;
        std::vector<std::string> hook;
    };
    const Case cases[] = {
        {"offline",
         [](auto &api, auto call) { api.fail(call, NetworkError(NetworkError::kNoConnection)); },
         HomeProblem::offline,
         NetworkError::kNoConnection,
         {"home: offline: No connection to the server."},
         {}},
        {"update required",
         [](auto &api, auto call) {
             // Reported through the hook with its address and not logged, though it still counts
             // as a server problem.
             api.fail(call, UpdateRequired("0.4.0", "0.4.1", "https://quorlan.test/get", {}));
         },
         HomeProblem::server,
         "Update the Quorlan app to continue.",
         {},
         {"https://quorlan.test/get"}},
        {"401",
         [&](auto &api, auto call) { api.fail(call, ApiError(401, signedOut)); },
         std::nullopt,
         "Please sign in again.",
         {"home: HTTP 401 not_authenticated"},
         {}},
        {"500 with a reason",
         [&](auto &api, auto call) { api.fail(call, ApiError(500, maintenance)); },
         HomeProblem::server,
         std::nullopt,
         {"home: HTTP 500 maintenance"},
         {}},
        {"503 with an empty body",
         [](auto &api, auto call) { api.fail(call, ApiError(503, ApiErrorBody{})); },
         HomeProblem::server,
         std::nullopt,
         {"home: HTTP 503 "},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the case from a success, which clears the problem left by the case before.
        refreshWith(modified(reply(kLena), "\"v1\""));
        logLines.clear();
        updateHook.clear();
        // Read after the successful refresh, so that just the failing one is counted: one
        // notification at its start and one at its end give before + 2.
        const int before = notifications;

        auto done = observe(controller.refresh());
        c.fail(api, api.calls.size() - 1);
        waitFor(done);
        // The caller gets no exception for these failures; it has to look at problem() and
        // problemMessage().
        EXPECT_FALSE(done->outcome().failure());
        EXPECT_EQ(controller.problem(), c.problem);
        EXPECT_EQ(controller.problemMessage(), c.message);
        EXPECT_EQ(logLines, c.log);
        EXPECT_EQ(updateHook, c.hook);
        EXPECT_FALSE(controller.refreshing());
        EXPECT_EQ(notifications, before + 2);
        ASSERT_TRUE(controller.home().has_value());
        EXPECT_EQ(controller.etag(), "\"v1\"");
    }
}

// An exception the controller does not know is passed to whoever awaits the refresh. The earlier
// timeout is still the problem afterwards, which also shows that starting a fetch does not clear
// it.
TEST_F(HomeControllerTest, OtherFailuresReachTheAwaiterAndLeaveTheProblemAlone) {
    refreshWith(modified(reply(kLena), "\"v1\""));
    auto offline = observe(controller.refresh());
    api.fail(1, NetworkError(NetworkError::kTimedOut, "/api/desktop/v1/home", true));
    waitFor(offline);

    auto broken = observe(controller.refresh());
    api.fail(2, std::runtime_error("disk full"));
    waitFor(broken);
    EXPECT_THROW(broken->outcome().get(), std::runtime_error);
    EXPECT_EQ(controller.problem(), HomeProblem::offline);
    EXPECT_EQ(controller.problemMessage(), NetworkError::kTimedOut);
    // The flag must drop even when the refresh throws, or the screen would seem to load for ever.
    EXPECT_FALSE(controller.refreshing());

    // The next fetch that succeeds clears the problem.
    refreshWith(notModified("\"v1\""));
    EXPECT_EQ(controller.problem(), std::nullopt);
    EXPECT_EQ(controller.problemMessage(), std::nullopt);
}

// The second refresh joins the one under way, so a single answer settles both callers.
TEST_F(HomeControllerTest, ConcurrentCallersShareOneFetch) {
    auto first = observe(controller.refresh());
    auto second = observe(controller.refresh());
    ASSERT_EQ(api.calls.size(), 1u);
    api.answer(0, modified(reply(kLena), "\"v1\""));
    waitFor(first);
    waitFor(second);
    EXPECT_FALSE(first->outcome().failure());
    EXPECT_FALSE(second->outcome().failure());

    // Once settled, the next refresh is a new fetch.
    auto third = observe(controller.refresh());
    EXPECT_EQ(api.calls.size(), 2u);
    api.answer(1, notModified("\"v1\""));
    waitFor(third);
}

TEST_F(HomeControllerTest, NotSignedInARefreshDoesNothing) {
    // The user id is still set, so the sign-in flag alone is what stops the refresh, before any
    // call or notification.
    session.signedIn = false;
    await(controller.refresh());
    EXPECT_TRUE(api.calls.empty());
    EXPECT_EQ(notifications, 0);
    EXPECT_FALSE(controller.refreshing());
}

// The fake session still says signed in, so the late answer is dropped because of clear() and not
// because of a session check. Without that, the old student's reply would come back and their
// store would be reopened.
TEST_F(HomeControllerTest, AnAnswerArrivingAfterSignOutChangesNothing) {
    refreshWith(modified(reply(kLena), "\"v1\""));
    auto late = observe(controller.refresh());
    await(controller.clear());
    EXPECT_EQ(controller.userStore(), nullptr);
    // Read after clear(), so changes that clear() announces itself are left out.
    const int before = notifications;

    api.answer(1, modified(reply(kLena), "\"v2\""));
    waitFor(late);
    // The caller who was waiting is released without an error.
    EXPECT_FALSE(late->outcome().failure());
    EXPECT_FALSE(controller.home().has_value());
    EXPECT_EQ(controller.etag(), std::nullopt);
    EXPECT_EQ(controller.fetchedAt(), std::nullopt);
    EXPECT_FALSE(controller.refreshing());
    EXPECT_EQ(controller.userStore(), nullptr);
    EXPECT_EQ(opened, (std::vector<std::int64_t>{kLena}));
    EXPECT_EQ(notifications, before);
}

// The opposite of a late reply: the hook runs and the problem is set although clear() came first,
// as the answer is about the app and not about the student.
TEST_F(HomeControllerTest, AnUpdateRequiredAnswerCountsEvenAfterSignOut) {
    auto late = observe(controller.refresh());
    await(controller.clear());
    api.fail(0, UpdateRequired("0.4.0", std::nullopt, "", std::nullopt));
    waitFor(late);
    EXPECT_EQ(updateHook, (std::vector<std::string>{""}));
    EXPECT_EQ(controller.problem(), HomeProblem::server);
    EXPECT_EQ(controller.problemMessage(), "Update the Quorlan app to continue.");
}

// The session keeps naming Lena throughout, so it is the student id in the reply that decides
// which store is used. The reply must be written after the switch, or it would land in the other
// student's file.
TEST_F(HomeControllerTest, AReplyForAnotherStudentSwitchesToTheirStore) {
    // Nothing is cached yet, but the restore opens Lena's store all the same.
    await(controller.restoreCached());
    ASSERT_NE(controller.userStore(), nullptr);
    EXPECT_EQ(controller.userStore()->userId(), kLena);

    refreshWith(modified(reply(kOmar), "\"o1\""));
    ASSERT_NE(controller.userStore(), nullptr);
    EXPECT_EQ(controller.userStore()->userId(), kOmar);
    EXPECT_EQ(opened, (std::vector<std::int64_t>{kLena, kOmar}));
    EXPECT_EQ(hooked, (std::vector<std::int64_t>{kLena, kOmar}));
    const auto cached = cachedIn(controller.userStore());
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->home.student.id, kOmar);

    // Lena's store was closed before Omar's reply was kept, and got none of it.
    AppDatabase lena(folder / "store-4411.db");
    // The file is read through a separate connection. The temporary HomeCache lives until the
    // whole expression ends, so the read finishes before it goes.
    EXPECT_EQ(await(HomeCache(lena).read()), std::nullopt);
    await(lena.close());
}

// Both tasks are started before either is awaited, so they overlap while the store loads. Two
// loads would open the same file twice.
TEST_F(HomeControllerTest, ARestoreAndASignInAtOnceShareOneStoreLoad) {
    auto restored = observe(controller.restoreCached());
    auto signedIn = observe(controller.onSignedIn());
    waitFor(restored);
    waitFor(signedIn);
    EXPECT_EQ(opened, (std::vector<std::int64_t>{kLena}));
    ASSERT_EQ(api.calls.size(), 1u);
    api.answer(0, modified(reply(kLena), "\"v1\""));
    qn::test::drainUntil([&] { return !controller.refreshing(); });
    EXPECT_EQ(controller.etag(), "\"v1\"");
    EXPECT_EQ(opened, (std::vector<std::int64_t>{kLena}));
}

TEST_F(HomeControllerTest, PollsEvery30SecondsWhileShownAndAMidtermIsLive) {
    // Set before there is a reply; the timer is armed once a live midterm arrives.
    controller.setScreenActive(true);
    refreshWith(modified(reply(kLena, {midterm(true, false)}), "\"v1\""));
    EXPECT_EQ(time.pendingTimers(), 1u);

    // One second short of the interval, to show that the poll is neither early nor missing: 29 s
    // gives no call and 30 s gives one.
    time.advance(29s);
    EXPECT_EQ(api.calls.size(), 1u);
    time.advance(1s);
    ASSERT_EQ(api.calls.size(), 2u);
    EXPECT_EQ(api.calls[1].etag, "\"v1\"");
    // The next one is armed only when this fetch ends.
    EXPECT_EQ(time.pendingTimers(), 0u);
    // The interval counts from the end of a fetch. This poll starts at 30 s and is answered at 35
    // s, so the next one comes at 65 s.
    time.advance(5s);
    api.answer(1, notModified("\"v1\""));
    qn::test::drainUntil([&] { return !controller.refreshing(); });
    EXPECT_EQ(time.pendingTimers(), 1u);

    time.advance(30s);
    ASSERT_EQ(api.calls.size(), 3u);
    // The midterm was handed in: polling stops by itself.
    api.answer(2, modified(reply(kLena, {midterm(false, true)}), "\"v2\""));
    qn::test::drainUntil([&] { return !controller.refreshing(); });
    EXPECT_EQ(time.pendingTimers(), 0u);
    // Ten intervals long, so a timer that was still armed would show as a fourth call.
    time.advance(5min);
    EXPECT_EQ(api.calls.size(), 3u);
}

TEST_F(HomeControllerTest, PollingFollowsTheHomeScreen) {
    refreshWith(modified(reply(kLena, {midterm(true, false)}), "\"v1\""));
    // A live midterm is not enough; the screen has to be active too.
    EXPECT_EQ(time.pendingTimers(), 0u);

    controller.setScreenActive(true);
    EXPECT_EQ(time.pendingTimers(), 1u);
    controller.setScreenActive(false);
    EXPECT_EQ(time.pendingTimers(), 0u);
    // Two intervals pass without a call, so leaving the screen cancelled the armed timer.
    time.advance(1min);
    EXPECT_EQ(api.calls.size(), 1u);

    // Sign-out stops it too.
    controller.setScreenActive(true);
    await(controller.clear());
    EXPECT_EQ(time.pendingTimers(), 0u);
}

// Checks that the controller and the built-in backend agree on the tag: the one received with the
// first reply goes out with the second request and brings back no new body.
TEST(HomeControllerFixtureTest, TheBuiltInBackendAnswersTheTagWithNotModified) {
    // The folder and the clock come before the controller so that they are destroyed after it.
    test::TempFolder folder;
    test::FakeTime time;
    ServerClock serverClock{time};
    FixtureV1Api api(time, time);
    FakeSession session;
    HomeController controller{{
        .api = api,
        .session = session,
        .openUserStore = [&](std::int64_t userId) -> QCoro::Task<std::unique_ptr<UserStore>> {
            co_return std::make_unique<UserStore>(
                userId, std::make_unique<AppDatabase>(folder /
                                                      ("store-" + std::to_string(userId) + ".db")));
        },
        .clock = time,
        .serverClock = serverClock,
        .scheduler = time,
        .log = {},
    }};
    // The backend answers after kCallDelay on the fake clock, so the time has to move between
    // starting the refresh and waiting for it. Waiting first would run into the timeout.
    const auto runRefresh = [&] {
        auto done = observe(controller.refresh());
        time.advance(FixtureV1Api::kCallDelay);
        waitFor(done);
        done->outcome().get();
    };

    runRefresh();
    ASSERT_TRUE(controller.home().has_value());
    ASSERT_TRUE(controller.etag().has_value());
    const std::string tag = *controller.etag();
    const Json first = controller.home()->toJson();

    // Moves the clock so that the second fetchedAt differs from the first and the check below
    // means something.
    time.advance(1min);
    runRefresh();
    ASSERT_EQ(api.calls().size(), 2u);
    EXPECT_EQ(api.calls()[1].arguments["if_none_match"], tag);
    EXPECT_EQ(controller.etag(), tag);
    EXPECT_EQ(controller.fetchedAt(), time.wallNow());
    EXPECT_EQ(controller.home()->toJson(), first);
    await(controller.clear());
}

} // namespace
} // namespace quorlan
