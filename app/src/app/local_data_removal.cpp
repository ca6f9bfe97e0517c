#include "app/service_set.h"
#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/auth/auth_controller.h"
#include "core/diagnostics/event_log.h"
#include "core/store/user_store.h"
#include "core/unsent/unsent_work.h"
#include "features/home/home_controller.h"
#include "uikit/controls/toast_controller.h"

namespace quorlan {

namespace {

constexpr const char *kNotRemovedText =
    "Some of the data on this computer could not be deleted. Close other programs that might "
    "use it and try again.";

} // namespace

QCoro::Task<std::optional<UnsentSummary>> ServiceSet::clearLocalData() {
    UnsentSummary summary = co_await unsent_->summary();
    if (!summary.isEmpty())
        co_return summary;

    std::optional<std::int64_t> userId;
    if (const UserStore *store = home_->userStore())
        userId = store->userId();
    else if (auth_->session())
        userId = auth_->session()->userId();

    std::exception_ptr failure;
    try {
        const std::filesystem::path root = parts_.paths.root();
        if (userId)
            co_await deleteExamDatabaseFiles(root, *userId);
        co_await home_->clear();
        if (userId)
            co_await parts_.paths.deleteUserDatabase(*userId);
        co_await parts_.paths.deleteSharedFolders();
        co_await auth_->signOut(true);
    } catch (...) {
        failure = std::current_exception();
    }
    // The set lives for the whole run: no guard is needed after the waits.
    if (failure) {
        // A step failed with the student still signed in: say so, and bring
        // the home back (the clear above emptied it) so no page is left blank.
        log_->add("data", "local data not removed: " + describeFailure(failure));
        toasts_->show(QString::fromUtf8(kNotRemovedText), ToastTone::error);
        if (auth_->status() == AuthStatus::signedIn)
            startDetached(home_->onSignedIn(), {});
        std::rethrow_exception(failure);
    }
    log_->add("data", "local data removed");
    co_return std::nullopt;
}

} // namespace quorlan
