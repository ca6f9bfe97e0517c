#pragma once

#include "app/auth_home_session.h"
#include "core/async/life_guard.h"
#include "core/auth/auth_problem.h"
#include "core/http/api_config.h"
#include "core/http/proxy_resolver.h"
#include "core/store/app_paths.h"
#include "exam/engine/media/media_downloader.h"
#include "exam/launch/exam_runtime_host.h"
#include "exam/launch/island_diagnostics.h"
#include "features/services/app_services.h"
#include "island/island_host_factory.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace quorlan {

class DocumentSaver;
class FileTokenStore;
class FixtureV1Api;
class HttpTransport;
class HttpV1Api;
class LibraryController;
class PowerEvents;
class SaveLocationPicker;
class SystemClock;
class SystemMonotonicClock;
class ShellController;
class UpdateController;
class UpdateRequired;
class UserStore;

// What the start has resolved before the service set is built. Everything
// referenced must outlive the set.
struct ServiceSetParts {
    ApiConfig config;
    AppPaths paths;
    NativeBridge &native;
    const Clock &clock;
    TimerScheduler &scheduler;
    // The program's launch channel; none in tests that have no program.
    LaunchLinks *links = nullptr;
    // The native proxy lookup off the UI thread; none when the bridge cannot
    // open the library again (a fake).
    ProxyResolver::AsyncLookup backgroundProxyLookup;
    // None: the sittings' own launcher over the island hosts below.
    AppServices::ExamLauncher examLauncher;
    // Makes every content and calculator island; none: the test mode's fake
    // hosts, or hosts that report the island unavailable.
    island::IslandHostMaker islandHosts;
    // The web view runtime's version for the diagnostics; none: unknown.
    sitting::IslandDiagnostics::RuntimeVersionQuery islandRuntimeVersion;
    // The program's power feed that every exam engine hears; none in tests
    // that have no program.
    PowerEvents *powerEvents = nullptr;
    // Builds a user's exam runtime; none: the application's, over the API,
    // the native bridge, the power feed and the media fetch.
    sitting::ExamRuntimeHost::RuntimeFactory runtimeFactory;
};

// The one service set of the process: owns every service for the life of the
// run and fills the AppServices view that screens are handed. It also keeps
// the services in step with sign-in and connectivity: a change to signed in
// starts the home, a sign-out empties the navigator and resets every
// per-user service, and the home coming back online sends unsent work.
// UI thread only.
class ServiceSet final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kToastDismiss{4};

    explicit ServiceSet(ServiceSetParts parts, QObject *parent = nullptr);
    ~ServiceSet() override;

    AppServices &services() { return services_; }
    EventLog &log();
    AuthController &auth();
    HomeController &home();
    LibraryController &library();
    UpdateController &update();
    sitting::ExamRuntimeHost &runtimeHost();
    sitting::IslandDiagnostics &islandDiagnostics() { return *islandDiagnostics_; }
    const AppPaths &paths() const { return parts_.paths; }

    // Removes this computer's data of the user, then signs out; answers the
    // unsent summary instead, removing nothing, while work is unsent. A step
    // that fails ends it there and reaches the caller.
    QCoro::Task<std::optional<UnsentSummary>> clearLocalData();
    // The diagnostics report, JSON with a two-space indent.
    QCoro::Task<std::string> collectDiagnostics();

    // The user's store on its database; a database that cannot be opened is
    // set aside (renamed "<file>.damaged") before the failure is passed on,
    // so the next sign-in starts on a fresh one.
    QCoro::Task<std::unique_ptr<UserStore>> openUserStore(std::int64_t userId);

    // Where the services that come with other screens join the wiring: each
    // reset runs at sign-out (after the navigator is emptied), each store
    // hook when a user's store has opened, the hand-off with every
    // update-required answer, the back-online handler when the home answers
    // again after being offline, and the update state for the diagnostics.
    void addSignOutReset(std::function<void()> reset);
    void addUserStoreHook(std::function<void(UserStore &)> hook);
    void setUpdateRequiredHandOff(std::function<void(const UpdateRequired &)> handOff);
    void setBackOnlineHandler(std::function<void()> handler);
    void setUpdateStateText(std::function<std::string()> text);

private:
    void buildApi();
    // The controllers of the shell's screens, joined through the set's own hooks.
    void buildScreenServices();
    // The exam runtime host and the media fetch, joined through the hooks:
    // the user's store opens the runtime, sign-out closes it, the home
    // coming back online re-sends.
    void buildExamServices();
    std::unique_ptr<sitting::HostedRuntime> openExamRuntime(std::int64_t userId);
    void onAuthChanged();
    void onHomeChanged();
    void setAsideDamaged(std::int64_t userId);

    ServiceSetParts parts_;
    std::unique_ptr<EventLog> log_;
    std::unique_ptr<UnsentWork> unsent_;
    std::unique_ptr<ServerClock> serverClock_;
    std::unique_ptr<FixtureV1Api> fixtureApi_;
    std::unique_ptr<ProxyResolver> resolver_;
    std::unique_ptr<HttpTransport> transport_;
    std::unique_ptr<HttpV1Api> httpApi_;
    std::unique_ptr<FileTokenStore> tokens_;
    std::unique_ptr<AuthController> auth_;
    std::unique_ptr<AuthHomeSession> homeSession_;
    std::unique_ptr<HomeController> home_;
    std::unique_ptr<ToastController> toasts_;
    std::unique_ptr<ShellController> shell_;
    std::unique_ptr<LibraryController> library_;
    std::unique_ptr<UpdateController> update_;
    std::unique_ptr<SaveLocationPicker> savePicker_;
    std::unique_ptr<DocumentSaver> documents_;
    std::unique_ptr<SystemMonotonicClock> monotonic_;
    std::unique_ptr<SystemClock> engineWallClock_;
    MediaDownloader::Fetch fetchMedia_;
    std::unique_ptr<sitting::ExamRuntimeHost> runtimeHost_;
    std::unique_ptr<sitting::IslandDiagnostics> islandDiagnostics_;
    AppServices services_;

    std::vector<std::function<void()>> signOutResets_;
    std::vector<std::function<void(UserStore &)>> userStoreHooks_;
    std::function<void(const UpdateRequired &)> updateRequiredHandOff_;
    std::function<void()> backOnline_;
    std::function<std::string()> updateStateText_;

    AuthStatus lastAuthStatus_ = AuthStatus::starting;
    bool homeWasOffline_ = false;
    // Last: ends the calls in flight before anything else goes.
    LifeGuard guard_;
};

} // namespace quorlan
