/*
 * Keeps the student's home reply in step with the backend, in memory and in that student's store,
 * and signals the views when it changes. A refresh passes through the shared run to runRefresh(),
 * which awaits fetchAndKeep() and lets recordFailure() sort whatever was thrown. fetchAndKeep()
 * has switchUser() open the right store before it keeps a reply, so one student's data does not
 * land in another's store. Awaits can outlast a sign-out or the controller itself, so a LifeGuard
 * token is taken beforehand: ownerExists() says whether members may still be touched, the token as
 * a whole also whether clear() has run since.
 */
#include "features/home/home_controller.h"

#include "core/async/detached.h"
#include "core/async/failure.h"
#include "features/home/midterm_buckets.h"

#include <QDebug>
#include <utility>

namespace quorlan {
namespace {

// The store is taken by value so that the coroutine's frame owns it until the close has finished;
// a reference would dangle once the caller returned.
QCoro::Task<> closeStore(std::unique_ptr<UserStore> store) {
    co_await store->close();
}

// A refresh nobody awaits (the live timer's, the one after sign-in) can only
// fail with a fault outside the backend's; it goes to the debug output.
void printRefreshFailure(std::exception_ptr failure) {
    qWarning().noquote() << "Quorlan home refresh failed:"
                         << QString::fromStdString(describeFailure(failure));
}

void closeInBackground(std::unique_ptr<UserStore> store) {
    startDetached(closeStore(std::move(store)), [](std::exception_ptr failure) {
        qWarning().noquote() << "Quorlan could not close the user store:"
                             << QString::fromStdString(describeFailure(failure));
    });
}

} // namespace

HomeController::HomeController(Services services, QObject *parent)
    : QObject(parent)
    , services_(std::move(services))
    , refreshRun_([this] { return runRefresh(); }) {}

HomeController::~HomeController() {
    // The timer's callback captures this, so it must not fire during or after destruction.
    liveTimer_.cancel();
    if (userStore_)
        closeInBackground(std::move(userStore_));
}

QCoro::Task<> HomeController::refresh() {
    return refreshRun_.join();
}

QCoro::Task<> HomeController::runRefresh() {
    // Signed out, the run ends without touching the state or emitting changed().
    if (!services_.session.isSignedIn())
        co_return;
    const auto run = guard_.token();
    refreshing_ = true;
    emit changed();

    std::exception_ptr failure;
    try {
        co_await fetchAndKeep();
    } catch (...) {
        failure = std::current_exception();
    }
    // Members may be read only past this point. The narrower test of the token further down keeps
    // a run from before clear() from resetting the busy flag, arming the timer or signalling.
    if (!run.ownerExists())
        co_return;
    if (failure)
        failure = recordFailure(run.isAlive(), failure);
    if (run) {
        refreshing_ = false;
        // Each timer shot is single, so the run arms the next one, after a failure too. The
        // interval counts from the end of a run: begun at 0 s and answered at 2 s, the next starts
        // at 32 s.
        scheduleLiveRefresh();
        emit changed();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> HomeController::fetchAndKeep() {
    // Tasks start at once, so this is the caller's run.
    const auto run = guard_.token();
    // Without a reply held, a full fetch even if an old tag is stored.
    std::optional<std::string> sentTag = home_ ? etag_ : std::nullopt;
    HomeFetch answer = co_await services_.api.home(std::move(sentTag));
    if (!run)
        co_return;

    // One instant, read after the answer arrived, serves the server clock, the fetch time and the
    // stored copy.
    const Instant now = services_.clock.now();
    if (!answer.notModified && answer.home) {
        HomeResponse reply = std::move(*answer.home);
        services_.serverClock.sync(reply.serverNow, now);
        co_await services_.session.updateStudent(reply.student);
        // A sign-out meanwhile must not open the student's store again.
        if (!run)
            co_return;
        // Must come before home_ is set: with no reply held, the load may put the cached one
        // there, and the fetched one then replaces it.
        co_await switchUser(reply.student.id);
        if (!run)
            co_return;
        home_ = reply;
        etag_ = answer.etag;
        fetchedAt_ = now;
        if (UserStore *store = userStore_.get()) {
            co_await store->homeCache().save(reply, answer.etag, now);
            if (!run.ownerExists())
                co_return;
        }
    } else {
        // An unchanged reply leaves home_ alone; only its fetch time moves on, and the tag if the
        // answer brought one.
        fetchedAt_ = now;
        if (answer.etag)
            etag_ = answer.etag;
        if (UserStore *store = userStore_.get()) {
            co_await store->homeCache().touch(now, answer.etag);
            if (!run.ownerExists())
                co_return;
        }
    }
    // Reached only when the fetch did not throw, so an earlier problem stays on show while a new
    // attempt is running.
    problem_.reset();
    problemMessage_.reset();
}

// Rethrows the failure to sort it by type. A null result means it was dealt with, which includes a
// backend or network failure of an outdated run that is dropped unrecorded.
std::exception_ptr HomeController::recordFailure(bool current, std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const NetworkError &error) {
        if (current) {
            problem_ = HomeProblem::offline;
            problemMessage_ = error.message();
            if (services_.log)
                services_.log("home", "offline: " + error.message());
        }
    } catch (const UpdateRequired &error) {
        // Current run or not: the application itself is too old.
        if (updateRequiredHook_)
            updateRequiredHook_(error);
        problem_ = HomeProblem::server;
        problemMessage_ = kUpdateRequiredMessage;
    } catch (const ApiError &error) {
        if (current) {
            // A 401 empties the problem, so the banner and the no-data panel, which look at
            // problem() first, do not show the message set below. A 503 gives HomeProblem::server
            // with the backend's detail as its text.
            if (error.status() == 401)
                problem_.reset();
            else
                problem_ = HomeProblem::server;
            problemMessage_ = error.body().detail;
            if (services_.log)
                services_.log("home", "HTTP " + std::to_string(error.status()) + " " +
                                          error.code().value_or(""));
        }
    } catch (...) {
        return failure;
    }
    return nullptr;
}

QCoro::Task<> HomeController::restoreCached() {
    if (const auto userId = services_.session.sessionUserId())
        co_await switchUser(*userId);
}

QCoro::Task<> HomeController::onSignedIn() {
    const auto owner = guard_.token();
    if (const auto userId = services_.session.sessionUserId()) {
        co_await switchUser(*userId);
        if (!owner.ownerExists())
            co_return;
    }
    // Detached, so the caller waits for the store and its cached reply but not for the network.
    startDetached(refresh(), printRefreshFailure);
}

// With user 7's store open, a call for 7 returns at once. Two calls for 8 while 8 is loading await
// the same Completion, and a call for 9 replaces it with a new load.
QCoro::Task<> HomeController::switchUser(std::int64_t userId) {
    if (userStore_ && userStore_->userId() == userId)
        co_return;
    if (!userLoad_ || userLoadId_ != userId) {
        // Both fields are set before loadUser() is called, since the task starts at once and a
        // call for the same user from within it must find this load.
        userLoad_ = std::make_shared<Completion<void>>();
        userLoadId_ = userId;
        settleFrom(userLoad_, loadUser(userId));
    }
    // The local copy keeps the Completion alive if clear() or another load replaces the member
    // during the wait.
    const auto load = userLoad_;
    const auto owner = guard_.token();
    co_await *load;
    // Forget the load once it ended, unless clear() or a load for another
    // user took its place meanwhile.
    if (owner.ownerExists() && userLoad_ == load)
        userLoad_.reset();
    load->outcome().get();
}

QCoro::Task<> HomeController::loadUser(std::int64_t userId) {
    const auto run = guard_.token();
    // Moved out of the member first, so userStore() is null, not a closing store, until the new
    // one is open.
    if (auto previous = std::move(userStore_)) {
        co_await previous->close();
        if (!run.ownerExists())
            co_return;
    }
    std::unique_ptr<UserStore> store = co_await services_.openUserStore(userId);
    // clear() ran or the controller went away during the opening. Only this coroutine holds the
    // new store, so it closes it here and touches no member.
    if (!run) {
        co_await store->close();
        co_return;
    }
    // A load for another user that ended meanwhile: its store is not ours to
    // keep open.
    if (userStore_)
        closeInBackground(std::move(userStore_));
    userStore_ = std::move(store);
    UserStore *opened = userStore_.get();
    if (userStoreHook_)
        userStoreHook_(*opened);
    if (!home_) {
        auto cached = co_await opened->homeCache().read();
        if (!run.ownerExists())
            co_return;
        // A fetched reply that arrived during the read is newer: keep it.
        if (cached && run.isAlive() && !home_) {
            home_ = std::move(cached->home);
            etag_ = std::move(cached->etag);
            fetchedAt_ = cached->fetchedAt;
        }
    }
    emit changed();
}

QCoro::Task<> HomeController::clear() {
    const auto owner = guard_.token();
    // Invalidated before the fields are emptied and before the first await, so an answer still on
    // its way cannot fill them again.
    guard_.invalidate();
    userLoad_.reset();
    liveTimer_.cancel();
    home_.reset();
    etag_.reset();
    fetchedAt_.reset();
    problem_.reset();
    problemMessage_.reset();
    refreshing_ = false;
    if (auto previous = std::move(userStore_)) {
        co_await previous->close();
        if (!owner.ownerExists())
            co_return;
    }
    emit changed();
}

void HomeController::scheduleLiveRefresh() {
    liveTimer_.cancel();
    if (!screenActive_)
        return;
    if (home_ && hasLiveMidterm(home_->midterms)) {
        liveTimer_ = services_.scheduler.schedule(kLiveInterval, [this] {
            liveTimer_ = TimerHandle{};
            startDetached(refresh(), printRefreshFailure);
        });
    }
}

// Showing the screen arms a full interval and does not refresh at once; hiding it cancels the
// armed shot.
void HomeController::setScreenActive(bool active) {
    screenActive_ = active;
    scheduleLiveRefresh();
}

} // namespace quorlan
