#pragma once

#include "core/api/v1_api.h"
#include "core/async/completion.h"
#include "core/async/life_guard.h"
#include "core/async/shared_task.h"
#include "core/clock/clock.h"
#include "core/clock/instant.h"
#include "core/clock/server_clock.h"
#include "core/clock/timer_scheduler.h"
#include "core/http/api_exception.h"
#include "core/models/home_response.h"
#include "core/store/user_store.h"
#include "features/home/home_session.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

namespace quorlan {

enum class HomeProblem { offline, server };

// The signed-in student's home reply, which every home page draws. Fetches
// with the entity tag so an unchanged reply is a 304, keeps one fetch in
// flight, caches the reply in the student's own store (which it opens and
// closes), records why the last fetch failed while keeping the reply on
// screen, and polls every 30 s while the home screen shows a midterm that
// can change at any moment. Its one LifeGuard, invalidated by clear(),
// makes every answer from before a sign-out harmless. UI thread only.
class HomeController : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kLiveInterval{30};
    static constexpr const char *kUpdateRequiredMessage = "Update the Quorlan app to continue.";

    using UserStoreOpener = std::function<QCoro::Task<std::unique_ptr<UserStore>>(std::int64_t)>;
    using UserStoreHook = std::function<void(UserStore &)>;
    using UpdateRequiredHook = std::function<void(const UpdateRequired &)>;
    // One line of the event log: kind and message.
    using EventLogger = std::function<void(const std::string &, const std::string &)>;

    // Everything given must outlive the controller and its calls in flight.
    struct Services {
        V1Api &api;
        HomeSession &session;
        UserStoreOpener openUserStore;
        const Clock &clock;
        ServerClock &serverClock;
        TimerScheduler &scheduler;
        EventLogger log;
    };

    explicit HomeController(Services services, QObject *parent = nullptr);
    // Closes the open store in the background.
    ~HomeController() override;

    // Fetches the reply; a caller while a refresh runs shares that one.
    // Backend and network failures end up in problem(); anything else is
    // thrown to the awaiters.
    QCoro::Task<> refresh();
    // At start with a restored session: opens the store and shows its cached
    // reply before the first frame.
    QCoro::Task<> restoreCached();
    // After every change to signed in: opens the store, then starts a refresh.
    QCoro::Task<> onSignedIn();
    // Makes the user's store the open one; loads for one user id are shared.
    QCoro::Task<> switchUser(std::int64_t userId);
    // At sign-out and when local data is removed: drops everything held and
    // every answer still on its way, and closes the store.
    QCoro::Task<> clear();
    // Arms the 30 s refresh when the home screen is shown and a live midterm
    // is held; else makes sure none is armed.
    void scheduleLiveRefresh();
    void setScreenActive(bool active);

    // Set by the service set: told of every store opened, and of every
    // update-required answer.
    void setUserStoreHook(UserStoreHook hook) { userStoreHook_ = std::move(hook); }
    void setUpdateRequiredHook(UpdateRequiredHook hook) { updateRequiredHook_ = std::move(hook); }

    const std::optional<HomeResponse> &home() const { return home_; }
    const std::optional<std::string> &etag() const { return etag_; }
    const std::optional<Instant> &fetchedAt() const { return fetchedAt_; }
    bool refreshing() const { return refreshing_; }
    const std::optional<HomeProblem> &problem() const { return problem_; }
    const std::optional<std::string> &problemMessage() const { return problemMessage_; }
    UserStore *userStore() const { return userStore_.get(); }
    bool screenActive() const { return screenActive_; }

signals:
    void changed();

private:
    QCoro::Task<> runRefresh();
    // One refresh from the fetch to the kept answer; an answer that arrives
    // after clear() is dropped.
    QCoro::Task<> fetchAndKeep();
    QCoro::Task<> loadUser(std::int64_t userId);
    // Turns a backend or network failure into the problem (only an
    // update-required one when the run is no longer `current`); any other
    // failure is given back to be passed on.
    std::exception_ptr recordFailure(bool current, std::exception_ptr failure);

    Services services_;
    UserStoreHook userStoreHook_;
    UpdateRequiredHook updateRequiredHook_;

    std::unique_ptr<UserStore> userStore_;
    std::shared_ptr<Completion<void>> userLoad_;
    std::int64_t userLoadId_ = 0;
    std::optional<HomeResponse> home_;
    std::optional<std::string> etag_;
    std::optional<Instant> fetchedAt_;
    bool refreshing_ = false;
    std::optional<HomeProblem> problem_;
    std::optional<std::string> problemMessage_;
    TimerHandle liveTimer_;
    bool screenActive_ = false;

    SharedTask<void> refreshRun_;
    // Ends with the controller; clear() invalidates the runs started before it.
    LifeGuard guard_;
};

} // namespace quorlan
