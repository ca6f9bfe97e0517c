#include "app/service_set.h"
#include "core/async/failure.h"
#include "core/auth/auth_controller.h"
#include "core/diagnostics/event_log.h"
#include "core/store/user_store.h"
#include "core/unsent/unsent_work.h"
#include "features/home/home_controller.h"
#include "features/library/library_controller.h"
#include "uikit/controls/toast_controller.h"

namespace quorlan {

namespace {

constexpr const char *kNotRemovedText =
    "Some of the data on this computer could not be deleted. Close other programs that might "
    "use it and try again.";

} // namespace

QCoro::Task<std::optional<UnsentSummary>> ServiceSet::clearLocalData() {
    const auto alive = guard_.token();
    UnsentSummary summary = co_await unsent_->summary();
    if (!alive)
        co_return std::nullopt;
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
        const AppPaths paths = parts_.paths;
        // The exam store lets go of its files before they are deleted.
        co_await runtimeHost_->closeRuntime();
        if (userId && alive)
            co_await deleteExamDatabaseFiles(root, *userId);
        if (alive) {
            // The library's pointer to the settings must not outlive the store.
            library_->reset();
            co_await home_->clear();
        }
        if (userId)
            co_await paths.deleteUserDatabase(*userId);
        co_await paths.deleteSharedFolders();
        if (alive)
            co_await auth_->signOut(true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) {
        if (failure)
            std::rethrow_exception(failure);
        co_return std::nullopt;
    }
    if (failure) {
        // A step failed part-way: say so where the student looks, and pass
        // the failure on to the page that asked.
        log_->add("data", "local data not removed: " + describeFailure(failure));
        toasts_->show(QString::fromUtf8(kNotRemovedText), ToastTone::error);
        std::rethrow_exception(failure);
    }
    log_->add("data", "local data removed");
    co_return std::nullopt;
}

} // namespace quorlan
