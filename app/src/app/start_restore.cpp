#include "app/start_restore.h"

#include "app/service_set.h"
#include "core/async/failure.h"
#include "core/auth/auth_controller.h"
#include "core/diagnostics/event_log.h"
#include "features/home/home_controller.h"

namespace quorlan {

// The caller keeps the service set for the whole run (the start holds it
// until the engine ends).
QCoro::Task<> restoreAtStart(ServiceSet &services) {
    AuthController &auth = services.auth();
    co_await auth.restore();
    if (auth.status() != AuthStatus::signedIn || !auth.session())
        co_return;
    std::exception_ptr failure;
    try {
        co_await services.home().restoreCached();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    services.log().add("error", "home not restored: " + describeFailure(failure));
    try {
        co_await auth.signOut(true);
    } catch (...) {
        // The token file could not be deleted either: the home page shows
        // without its cache and the first refresh fills it.
        services.log().add("error", "sign-out after a failed start: " +
                                        describeFailure(std::current_exception()));
    }
}

} // namespace quorlan
