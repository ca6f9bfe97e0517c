/*
 * Builds a HomeController on fake time, a hand-answered backend and a store in a temporary folder,
 * and puts it with the clocks and the shell into an AppServices for a page to use. answer() and
 * fail() each start a refresh, settle the newest backend call and pump events until that refresh
 * ends. FakeTime is both clock and scheduler, so one advance moves time stamps and timers
 * together.
 */
#pragma once

#include "core/clock/server_clock.h"
#include "core/store/app_database.h"
#include "core/store/store_test_support.h"
#include "core/store/user_store.h"
#include "fake_home_api.h"
#include "fake_time.h"
#include "features/home/home_controller.h"
#include "features/home/home_session.h"
#include "features/services/app_services.h"
#include "features/shell/shell_controller.h"

#include <memory>
#include <string>
#include <vector>

namespace quorlan::test {

class SignedInSession final : public HomeSession {
public:
    bool isSignedIn() const override { return true; }
    std::optional<std::int64_t> sessionUserId() const override { return 77; }
    QCoro::Task<> updateStudent(Student) override { co_return; }
};

// The services a home page uses, on fake time, with a backend whose home
// answers the test gives by hand and a student store in a folder of its own.
struct HomeServices {
    // These pointers and the lambdas in home refer to this very object, so it must stay where it
    // was built and outlive the pages that use services.
    HomeServices() {
        services.home = &home;
        services.clock = &time;
        services.serverClock = &serverClock;
        services.scheduler = &time;
        services.shell = &shell;
    }

    ~HomeServices() {
        await(home.clear());
        for (auto &call : api.calls) {
            // A refresh still waiting for its answer would never end, so it gets a failure here.
            // The drain below then lets it finish while the members still exist.
            if (!call.answer->isSettled())
                call.answer->fail(std::make_exception_ptr(NetworkError("test over")));
        }
        qn::test::drainEvents();
    }

    // Starts a refresh and answers it with `reply`.
    void answer(HomeResponse reply) {
        auto done = observe(home.refresh());
        // The newest call is the one refresh() has just made. It must be recorded before refresh()
        // returns, since no events run in between and an empty list would make the index wrap.
        api.answer(api.calls.size() - 1, HomeFetch{false, std::move(reply), "\"v1\""});
        qn::test::drainUntil([&] { return done->isSettled(); });
    }

    // Starts a refresh and fails it.
    template <class Failure> void fail(Failure failure) {
        auto done = observe(home.refresh());
        api.fail(api.calls.size() - 1, std::move(failure));
        qn::test::drainUntil([&] { return done->isSettled(); });
    }

    // Order matters: serverClock and home are built from members above them, and destruction runs
    // in reverse, so home goes before the api, the time and the folder.
    TempFolder folder;
    FakeTime time;
    ServerClock serverClock{time};
    FakeHomeApi api;
    SignedInSession session;
    std::vector<std::string> logLines;
    HomeController home{{
        .api = api,
        .session = session,
        .openUserStore = [this](std::int64_t userId) -> QCoro::Task<std::unique_ptr<UserStore>> {
            // The file is named after the user id, so user 77 gets store-77.db and two users do
            // not share a database.
            co_return std::make_unique<UserStore>(
                userId, std::make_unique<AppDatabase>(folder /
                                                      ("store-" + std::to_string(userId) + ".db")));
        },
        .clock = time,
        .serverClock = serverClock,
        .scheduler = time,
        .log = [this](const std::string &kind,
                      const std::string &message) { logLines.push_back(kind + ": " + message); },
    }};
    ShellController shell;
    AppServices services;
};

} // namespace quorlan::test
