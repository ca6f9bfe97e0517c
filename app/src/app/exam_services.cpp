/*
 * Builds the part of the service set that runs exam sittings: media fetching, the runtime host,
 * island diagnostics and the launcher. Each piece can be replaced through parts_, with a default
 * made here when none is given. The runtime itself opens later, through a hook that runs with a
 * user's store, and closes at sign-out. Coming back online makes the host resend what is pending.
 */
#include "app/service_set.h"
#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/clock/system_clock.h"
#include "core/clock/system_monotonic_clock.h"
#include "core/diagnostics/event_log.h"
#include "core/http/http_transport.h"
#include "core/store/user_store.h"
#include "exam/engine/runtime/exam_runtime.h"
#include "exam/engine/store/exam_store.h"
#include "exam/launch/media_fetch.h"
#include "features/sitting/exam_launcher_wiring.h"

#include <stdexcept>

namespace quorlan {

void ServiceSet::buildExamServices() {
    // The built-in fixtures have no transport: images then fail at once.
    fetchMedia_ = sitting::fetchMedia(parts_.config, transport_ ? sitting::sendThrough(*transport_)
                                                                : sitting::MediaSend{});
    // A factory from parts_ wins; otherwise openExamRuntime() builds the runtime, and only then
    // are the power events and system clocks needed.
    sitting::ExamRuntimeHost::RuntimeFactory factory = parts_.runtimeFactory;
    if (!factory)
        factory = [this](std::int64_t userId) { return openExamRuntime(userId); };
    runtimeHost_ = std::make_unique<sitting::ExamRuntimeHost>(*log_, std::move(factory), *unsent_,
                                                              parts_.scheduler);
    services_.runtimeHost = runtimeHost_.get();
    services_.fetchMedia = fetchMedia_;

    auto runtimeVersion = parts_.islandRuntimeVersion;
    // With no source for the version, the answer is an empty optional, so the diagnostics always
    // have a function to call.
    if (!runtimeVersion)
        runtimeVersion = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    // Made before the launcher, which receives a raw pointer to it.
    islandDiagnostics_ = std::make_unique<sitting::IslandDiagnostics>(
        std::move(runtimeVersion), parts_.clock, parts_.scheduler);
    island::IslandHostMaker islandHosts = parts_.islandHosts;
    if (!islandHosts)
        islandHosts = island::islandHostFactory(island::IslandHostFactoryDeps{
            .turns = parts_.scheduler, .islandFolder = {}, .webviewHosts = {}});
    services_.examLauncher =
        parts_.examLauncher
            ? parts_.examLauncher
            : ExamLauncherWiring::launcher(services_, ExamLauncherWiring::Parts{
                                                          .islandHosts = std::move(islandHosts),
                                                          .diagnostics = islandDiagnostics_.get(),
                                                      });

    addUserStoreHook([this](UserStore &store) {
        // The token is taken before the work starts, because the failure handler may run after
        // this set is gone and must not reach log_ then.
        const auto alive = guard_.token();
        auto open = runtimeHost_->openForUser(store.userId());
        startDetached(std::move(open), [this, alive](std::exception_ptr failure) {
            if (alive)
                log_->add("exam", "runtime open failed: " + describeFailure(failure));
        });
    });
    // A failure to close is dropped on purpose of the empty handler: sign-out does not wait for
    // the runtime.
    addSignOutReset(
        [this] { startDetached(runtimeHost_->closeRuntime(), [](std::exception_ptr) {}); });
    setBackOnlineHandler([this] { startDetached(runtimeHost_->resendPending(), {}); });
}

std::unique_ptr<sitting::HostedRuntime> ServiceSet::openExamRuntime(std::int64_t userId) {
    if (!parts_.powerEvents)
        throw std::logic_error("exam sittings need the program's power channel");
    // The engines read the system's clocks; fake time reaches them only
    // through a factory of the test's own.
    if (!monotonic_) {
        monotonic_ = std::make_unique<SystemMonotonicClock>();
        engineWallClock_ = std::make_unique<SystemClock>();
    }
    // The store is opened per user id and handed to the runtime, which owns it from then on.
    auto store = ExamStore::open(parts_.paths.root(), parts_.native, userId);
    // services_.api is dereferenced here, when a runtime opens, so it must be set by then.
    ExamRuntime::Services runtimeServices{
        .api = *services_.api,
        .native = parts_.native,
        .clock = *monotonic_,
        .wallClock = *engineWallClock_,
        .timers = parts_.scheduler,
        .powerEvents = *parts_.powerEvents,
        .fetchMedia = fetchMedia_,
    };
    return sitting::hostExamRuntime(
        std::make_unique<ExamRuntime>(runtimeServices, std::move(store), userId));
}

sitting::ExamRuntimeHost &ServiceSet::runtimeHost() {
    return *runtimeHost_;
}

} // namespace quorlan
