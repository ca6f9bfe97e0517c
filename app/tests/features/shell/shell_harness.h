/*
 * Sets up the services a frame needs, wired together as real controllers over fake time, a
 * built-in backend and a home API answered by hand. A test signs in, then answers the home page,
 * and each helper returns once its call has settled. The services struct holds plain pointers to
 * the harness's members, so frames must not outlive the harness. Members refer to one another,
 * which makes their order of declaration part of the design.
 */
#pragma once

#include "app_look.h"
#include "core/api/fixtures/fixture_v1_api.h"
#include "core/auth/auth_controller.h"
#include "core/clock/server_clock.h"
#include "core/store/app_database.h"
#include "core/store/store_test_support.h"
#include "core/unsent/unsent_work.h"
#include "event_loop.h"
#include "fake_time.h"
#include "features/home/fake_home_api.h"
#include "features/home/home_controller.h"
#include "features/services/app_services.h"
#include "features/shell/shell_controller.h"
#include "memory_token_store.h"
#include "uikit/theme/app_fonts.h"
#include "uikit/theme/app_theme.h"

#include <QApplication>
#include <memory>
#include <qn/toolkit/navigator.h>
#include <string>

namespace quorlan::test {

// The home controller's view of the sign-in state, by hand.
class FixedHomeSession final : public HomeSession {
public:
    // Matches the student id in homeReply. Emptying it makes the home controller see a signed-out
    // user; it does not follow the auth controller.
    std::optional<std::int64_t> userId = 7;

    bool isSignedIn() const override { return userId.has_value(); }
    std::optional<std::int64_t> sessionUserId() const override { return userId; }
    QCoro::Task<> updateStudent(Student) override { co_return; }
};

inline MidtermRow availableMidterm(std::int64_t id) {
    MidtermRow row;
    row.midtermId = id;
    row.title = "Midterm " + std::to_string(id);
    row.subject = "MATH";
    row.isOpen = true;
    return row;
}

// Starts from the open row and turns it into one that has not begun, so the two kinds differ only
// in these flags.
inline MidtermRow scheduledMidterm(std::int64_t id) {
    MidtermRow row = availableMidterm(id);
    row.isOpen = false;
    row.isBeforeStart = true;
    return row;
}

inline HomeResponse homeReply(std::string firstName, std::string lastName,
                              std::vector<MidtermRow> midterms = {}) {
    HomeResponse home;
    home.schema = 1;
    // The server's time equals the fake clock's default start, so a reply brings no offset as long
    // as that clock has not been moved.
    home.serverNow = FakeTime::kDefaultWallStart;
    home.student = {7, std::move(firstName), std::move(lastName)};
    home.midterms = std::move(midterms);
    return home;
}

// The services a signed-in frame uses: a real sign-in controller on the
// built-in backend, a home controller answered by hand, the shell
// controller, and a root navigator whose first route is "home".
class ShellHarness {
public:
    static constexpr const char *kLogin = "kamila.testova@example.org";
    static constexpr const char *kPassword = "violet-harbor-27";

    // The look is applied before a test builds its frames.
    ShellHarness() {
        useAppLook();
        services.auth = &auth;
        services.home = &home;
        services.shell = &shell;
        services.unsent = &unsent;
        services.clock = &time;
        services.scheduler = &time;
        services.navigator = &navigator;
    }

    // Clears the home controller first, then fails the calls nobody answered so that coroutines
    // waiting on them can end. The final drain lets them finish while the members they use still
    // exist.
    ~ShellHarness() {
        qn::test::await(home.clear());
        for (auto &call : homeApi.calls)
            if (!call.answer->isSettled())
                call.answer->fail(std::make_exception_ptr(NetworkError("test over")));
        qn::test::drainEvents();
    }

    // The call must be started before the time moves, as the backend answers only after its delay
    // on the fake clock. Draining then lets the waiting coroutine resume.
    void signIn() {
        auto done = observe(auth.signIn(kLogin, kPassword));
        time.advance(FixtureV1Api::kCallDelay);
        EXPECT_TRUE(qn::test::drainUntil([&] { return done->isSettled(); }));
        EXPECT_EQ(auth.status(), AuthStatus::signedIn);
    }

    // Answers the newest call, so refresh must already have placed it by the time it returns. With
    // an empty list the index would wrap around.
    void answerHome(HomeResponse reply) {
        auto done = observe(home.refresh());
        homeApi.answer(homeApi.calls.size() - 1, HomeFetch{false, std::move(reply), "\"v1\""});
        EXPECT_TRUE(qn::test::drainUntil([&] { return done->isSettled(); }));
    }

    // Each user gets a separate database file in the temporary folder, such as store-7.db for user
    // 7.
    QCoro::Task<std::unique_ptr<UserStore>> openStore(std::int64_t userId) {
        co_return std::make_unique<UserStore>(
            userId,
            std::make_unique<AppDatabase>(folder / ("store-" + std::to_string(userId) + ".db")));
    }

    // Declared first and so destroyed last, after the controllers that may hold database files
    // open inside it.
    TempFolder folder;
    // One object serves as both clock and scheduler, so advancing it moves the time and the timers
    // together.
    FakeTime time;
    ServerClock serverClock{time};
    FixtureV1Api api{time, time};
    MemoryTokenStore tokens;
    UnsentWork unsent;
    AuthController auth{api, tokens, unsent, time, time};
    FakeHomeApi homeApi;
    FixedHomeSession homeSession;
    // Takes references to members declared above it, and its store callback captures this, so the
    // harness must stay where it was built.
    HomeController home{{
        .api = homeApi,
        .session = homeSession,
        .openUserStore = [this](std::int64_t userId) { return openStore(userId); },
        .clock = time,
        .serverClock = serverClock,
        .scheduler = time,
        .log = [](const std::string &, const std::string &) {},
    }};
    ShellController shell;
    // Declared after the controllers, so the frames it holds are destroyed while those controllers
    // still exist.
    qn::Navigator navigator;
    AppServices services;
};

} // namespace quorlan::test
