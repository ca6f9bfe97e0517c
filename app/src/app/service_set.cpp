/*
 * Builds the long-lived services in order of dependency, owns them and publishes plain pointers to
 * them in services_. After that it links them: a change of sign-in status loads or clears home, a
 * sign-out closes pages and runs the registered resets, and home's return from offline calls the
 * back-online handler. Callbacks given to the add methods pile up and run in the order added,
 * while those given to the set methods replace the one before. A student's store that fails to
 * open has its files renamed, so the next attempt does not meet them again.
 */
#include "app/service_set.h"

#include "core/api/fixtures/fixture_v1_api.h"
#include "core/api/http_v1_api.h"
#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/auth/auth_controller.h"
#include "core/auth/file_token_store.h"
#include "core/clock/server_clock.h"
#include "core/clock/system_clock.h"
#include "core/clock/system_monotonic_clock.h"
#include "core/diagnostics/diagnostics_input.h"
#include "core/diagnostics/event_log.h"
#include "core/http/api_exception.h"
#include "core/http/http_transport.h"
#include "core/native_bridge/native_bridge.h"
#include "core/store/user_store.h"
#include "core/unsent/unsent_work.h"
#include "features/home/home_controller.h"
#include "features/library/library_controller.h"
#include "features/results/document_saver.h"
#include "features/results/save_location_picker.h"
#include "features/shell/shell_controller.h"
#include "features/update/update_controller.h"
#include "uikit/controls/toast_controller.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QDesktopServices>
#include <filesystem>
#include <qn/toolkit/navigator.h>
#include <system_error>

namespace quorlan {

namespace {

// For detached tasks, which have no caller left to receive the exception.
void printFailure(const char *what, std::exception_ptr failure) {
    qWarning().noquote() << what << QString::fromStdString(describeFailure(failure));
}

} // namespace

ServiceSet::ServiceSet(ServiceSetParts parts, QObject *parent)
    : QObject(parent)
    , parts_(std::move(parts)) {
    // In the order every later service needs the earlier ones.
    log_ = std::make_unique<EventLog>(parts_.clock);
    unsent_ = std::make_unique<UnsentWork>();
    serverClock_ = std::make_unique<ServerClock>(parts_.clock);
    // Fills services_.api and, unless the fixtures are used, httpApi_; the lines below depend on
    // both.
    buildApi();
    tokens_ = std::make_unique<FileTokenStore>(parts_.paths.authFile(), parts_.native);
    // Is handed the api, the token store and the unsent work, so all three must exist by now.
    auth_ = std::make_unique<AuthController>(*services_.api, *tokens_, *unsent_, parts_.clock,
                                             parts_.scheduler);
    auth_->setFailureHandler([log = log_.get()](std::exception_ptr failure) {
        log->add("error", describeFailure(failure));
    });
    // httpApi_ stays null with the fixtures. The api and the sign-in controller need each other:
    // the api is made first and learns of the controller here.
    if (httpApi_) {
        httpApi_->setSessionRecovery(auth_.get());
        // The hand-off is looked up at the time of the call, because buildScreenServices() sets it
        // only further down.
        httpApi_->setOnUpdateRequired([this](const UpdateRequired &required) {
            if (updateRequiredHandOff_)
                updateRequiredHandOff_(required);
        });
        // The local clock is read as the server's date comes in, so the server clock gets two
        // readings of the same moment.
        httpApi_->setOnServerDate(
            [this](Instant serverNow) { serverClock_->sync(serverNow, parts_.clock.now()); });
    }
    homeSession_ = std::make_unique<AuthHomeSession>(*auth_);
    // Home opens stores through this class's own openUserStore(), which also logs a failure and
    // renames the files, and not through the free function of the same name.
    home_ = std::make_unique<HomeController>(HomeController::Services{
        .api = *services_.api,
        .session = *homeSession_,
        .openUserStore = [this](std::int64_t userId) { return openUserStore(userId); },
        .clock = parts_.clock,
        .serverClock = *serverClock_,
        .scheduler = parts_.scheduler,
        .log = [this](const std::string &kind,
                      const std::string &message) { log_->add(kind, message); },
    });
    toasts_ = std::make_unique<ToastController>(parts_.scheduler);

    // These are plain pointers to the parts and members of this set, valid only as long as it
    // lives.
    services_.config = &parts_.config;
    services_.paths = &parts_.paths;
    services_.native = &parts_.native;
    services_.auth = auth_.get();
    services_.home = home_.get();
    services_.unsent = unsent_.get();
    services_.clock = &parts_.clock;
    services_.serverClock = serverClock_.get();
    services_.scheduler = &parts_.scheduler;
    services_.log = log_.get();
    services_.toasts = toasts_.get();
    services_.links = parts_.links;
    // This and openExternal finish without ever suspending; they are coroutines only because their
    // callers expect a task.
    services_.copyText = [](QString text) -> QCoro::Task<> {
        QApplication::clipboard()->setText(text);
        co_return;
    };
    services_.openExternal = [](QUrl address) -> QCoro::Task<bool> {
        co_return QDesktopServices::openUrl(address);
    };
    services_.clearLocalData = [this] { return clearLocalData(); };
    services_.collectDiagnostics = [this] { return collectDiagnostics(); };

    // The list is walked when a store is reported, so hooks added after this line are included.
    home_->setUserStoreHook([this](UserStore &store) {
        for (const auto &hook : userStoreHooks_)
            hook(store);
    });
    home_->setUpdateRequiredHook([this](const UpdateRequired &required) {
        if (updateRequiredHandOff_)
            updateRequiredHandOff_(required);
    });
    connect(auth_.get(), &AuthController::changed, this, &ServiceSet::onAuthChanged);
    connect(home_.get(), &HomeController::changed, this, &ServiceSet::onHomeChanged);
    // The first changed signal is then compared with the status at this point.
    lastAuthStatus_ = auth_->status();
    // Dereferences home_ and log_, so it has to stay below their creation.
    buildScreenServices();
    buildExamServices();
}

// The two calls differ: runtimeHost_.reset() lets go of the host itself, while library_->reset()
// is the controller's own method and leaves the controller in place.
ServiceSet::~ServiceSet() {
    // The runtime's counter leaves the registry while both still exist.
    runtimeHost_.reset();
    // The library lets go of the student's settings before the store goes.
    library_->reset();
}

EventLog &ServiceSet::log() {
    return *log_;
}
AuthController &ServiceSet::auth() {
    return *auth_;
}
HomeController &ServiceSet::home() {
    return *home_;
}

void ServiceSet::buildApi() {
    // The fixtures answer inside the process, so no proxy resolver or transport is made and
    // httpApi_ stays null, which the constructor checks.
    if (parts_.config.target() == ApiTarget::inProcessFixtures) {
        fixtureApi_ = std::make_unique<FixtureV1Api>(parts_.clock, parts_.scheduler);
        services_.api = fixtureApi_.get();
        return;
    }
    // The lambda's capture refers to the bridge itself and not to this local name, so the lookup
    // stays valid after the method returns.
    NativeBridge &native = parts_.native;
    resolver_ = std::make_unique<ProxyResolver>(
        [&native](const std::string &url) { return native.proxyFor(url); },
        parts_.backgroundProxyLookup, parts_.clock, parts_.scheduler);
    // The first request then finds the answer ready instead of asking on
    // the UI thread.
    startDetached(resolver_->prefetch(parts_.config.origin()), {});
    // A request goes from the api through the transport, which asks the resolver for the proxy, so
    // they are made in the reverse order.
    transport_ = std::make_unique<HttpTransport>(parts_.config, *resolver_, parts_.scheduler);
    httpApi_ = std::make_unique<HttpV1Api>(*transport_, parts_.clock);
    services_.api = httpApi_.get();
}

// Resets run when the status leaves signedIn, after the pages are popped and before home's clear()
// starts.
void ServiceSet::addSignOutReset(std::function<void()> reset) {
    signOutResets_.push_back(std::move(reset));
}

// A store reported before the hook was added is not passed to it afterwards.
void ServiceSet::addUserStoreHook(std::function<void(UserStore &)> hook) {
    userStoreHooks_.push_back(std::move(hook));
}

// An empty function switches the hand-off off, since both places that call it test it first.
void ServiceSet::setUpdateRequiredHandOff(std::function<void(const UpdateRequired &)> handOff) {
    updateRequiredHandOff_ = std::move(handOff);
}

void ServiceSet::setBackOnlineHandler(std::function<void()> handler) {
    backOnline_ = std::move(handler);
}

void ServiceSet::setUpdateStateText(std::function<std::string()> text) {
    updateStateText_ = std::move(text);
}

// Acts on a change of status and not on the signal itself. From signingIn to signedIn it starts
// home; from signedIn to any other status it does the sign-out work; a change between two other
// statuses is only remembered.
void ServiceSet::onAuthChanged() {
    const AuthStatus previous = lastAuthStatus_;
    const AuthStatus current = auth_->status();
    // Stored before the work below, so a changed signal raised during that work is compared with
    // the new status and does not repeat the step.
    lastAuthStatus_ = current;
    if (previous == current)
        return;
    if (current == AuthStatus::signedIn) {
        log_->add("auth", "signed in");
        startDetached(home_->onSignedIn(),
                      [](std::exception_ptr failure) { printFailure("Quorlan home:", failure); });
        return;
    }
    if (previous != AuthStatus::signedIn)
        return;
    // A problem of kind sessionEnded gives "signed out (sessionEnded)"; without a problem the
    // entry stays "signed out".
    std::string message = "signed out";
    if (const auto &problem = auth_->problem()) {
        std::string kind = toString(problem->kind);
        // "AuthProblemKind.sessionEnded" -> "sessionEnded"
        if (const auto dot = kind.find('.'); dot != std::string::npos)
            kind.erase(0, dot + 1);
        message += " (" + kind + ")";
    }
    log_->add("auth", message);
    // Every result page, dialog and sitting above the root closes.
    if (services_.navigator) {
        // The loop ends only when pop() answers false, so pop() has to refuse once the root is all
        // that is left.
        while (services_.navigator->pop()) {
        }
    }
    // The order matters: pages close first, then the resets drop their pointers, and only then
    // does home's clear() close the store they could refer to.
    for (const auto &reset : signOutResets_)
        reset();
    startDetached(home_->clear(),
                  [](std::exception_ptr failure) { printFailure("Quorlan home:", failure); });
}

// Calls the handler only on the step from offline to not offline. Any other problem counts as not
// offline, just as no problem does, and further changes without an offline spell between them do
// nothing.
void ServiceSet::onHomeChanged() {
    const bool offline = home_->problem() == HomeProblem::offline;
    if (homeWasOffline_ && !offline && backOnline_)
        backOnline_();
    homeWasOffline_ = offline;
}

// Adds a log entry and the renaming of the files to a failed open, then throws the original
// exception on to the caller.
QCoro::Task<std::unique_ptr<UserStore>> ServiceSet::openUserStore(std::int64_t userId) {
    // Tells after the await whether this set still exists. If it does not, log_ and parts_ are out
    // of reach, and the result or the exception is passed on at once.
    const auto alive = guard_.token();
    // Copied into the coroutine's frame, so the open does not depend on parts_ while it waits.
    const AppPaths paths = parts_.paths;
    std::unique_ptr<UserStore> store;
    std::exception_ptr failure;
    try {
        // Without the qualifier the name would find this method itself.
        store = co_await quorlan::openUserStore(paths, userId);
    } catch (...) {
        // Kept for later, so that the check for a living set comes before any member is used.
        failure = std::current_exception();
    }
    if (!failure || !alive) {
        if (failure)
            std::rethrow_exception(failure);
        co_return store;
    }
    log_->add("error", "user store " + std::to_string(userId) +
                           " could not be opened: " + describeFailure(failure));
    setAsideDamaged(userId);
    std::rethrow_exception(failure);
}

// Keeps the student's files on the disk under new names. File system errors go into an error code
// instead of being thrown, so they cannot replace the failure being reported; a file that cannot
// be renamed stays where it is and the loop goes on with the next.
void ServiceSet::setAsideDamaged(std::int64_t userId) {
    for (const std::filesystem::path &file : parts_.paths.userDatabaseFiles(userId)) {
        std::error_code error;
        if (!std::filesystem::exists(file, error))
            continue;
        std::filesystem::path aside = file;
        // Adds the text without a path separator: "a.db" becomes "a.db.damaged" in the same
        // folder.
        aside += ".damaged";
        // A file already set aside under that name is replaced, so at most the latest copy of each
        // is kept.
        std::filesystem::rename(file, aside, error);
    }
}

} // namespace quorlan
