/*
 * Builds the diagnostics report as formatted JSON from the service set's current state. Everything
 * readable at once is copied into a DiagnosticsInput first; the two parts that need waiting, the
 * islands and the unsent work, are filled in last. Missing pieces become plain values or stay
 * unset, so the report can be made while signed out or before home has loaded.
 */
#include "app/service_set.h"
#include "core/auth/auth_controller.h"
#include "core/clock/server_clock.h"
#include "core/diagnostics/diagnostics_input.h"
#include "core/diagnostics/event_log.h"
#include "core/native_bridge/native_bridge.h"
#include "core/store/user_store.h"
#include "core/unsent/unsent_work.h"
#include "exam/launch/island_diagnostics.h"
#include "features/home/home_controller.h"

namespace quorlan {

namespace {

constexpr const char *kFixturesOrigin = "fixtures (in-process)";

// Catches everything, so a library that cannot tell its version costs the report one field and not
// the whole text.
std::string nativeVersionOf(NativeBridge &native) {
    try {
        return native.version();
    } catch (...) {
        return "unavailable";
    }
}

} // namespace

QCoro::Task<std::string> ServiceSet::collectDiagnostics() {
    DiagnosticsInput input;
    const std::string version(parts_.config.appVersion());
    input.app = {
        .version = version,
        .build = "release",
        // The client tag every request carries.
        .clientHeader = parts_.config.clientTag(),
        .apiOrigin = parts_.config.target() == ApiTarget::inProcessFixtures
                         ? std::string(kFixturesOrigin)
                         : parts_.config.origin().toString().toStdString(),
        .nativeLibrary = nativeVersionOf(parts_.native),
    };
    input.os = DiagnosticsOs::current();
    input.session =
        DiagnosticsSession::of(auth_->status() == AuthStatus::signedIn, auth_->session());
    input.home.fetchedAt = home_->fetchedAt();
    input.home.etag = home_->etag();
    // Without a home reply the counts are left untouched, which keeps "not loaded" apart from a
    // loaded reply with 0 rows.
    if (const auto &reply = home_->home()) {
        input.home.midterms = static_cast<std::int64_t>(reply->midterms.size());
        input.home.pastpapers = static_cast<std::int64_t>(reply->pastpapers.size());
    }
    // Only the offline problem counts as being offline; with any other home problem this stays
    // true.
    input.home.online = home_->problem() != HomeProblem::offline;
    UserStore *store = home_->userStore();
    // There may be no user store, and channelOf is then given null in place of settings.
    input.update.channel = DiagnosticsUpdate::channelOf(store ? &store->settings() : nullptr);
    input.update.state = updateStateText_ ? updateStateText_() : std::string("idle");
    input.serverOffsetMs = DiagnosticsInput::offsetOf(*serverClock_);
    input.recentEvents = log_->recent();
    input.generatedAt = parts_.clock.now();
    // Last, so that the values above are of one moment. Both waits start
    // before either is awaited: nothing of the set is touched after a wait.
    auto islands = islandDiagnostics_->toMap();
    auto unsent = unsent_->summary();
    input.islands = co_await std::move(islands);
    input.unsent = co_await std::move(unsent);
    co_return input.toPrettyJson();
}

} // namespace quorlan
