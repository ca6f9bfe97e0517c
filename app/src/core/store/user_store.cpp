/*
 * Opens one user's database and hands out the store only after its settings are loaded.
 */
#include "core/store/user_store.h"

#include <utility>

namespace quorlan {

// The cache and the settings are built from *database_, so database_ must stay declared before
// them in the class.
UserStore::UserStore(std::int64_t userId, std::unique_ptr<AppDatabase> database)
    : userId_(userId)
    , database_(std::move(database))
    , homeCache_(*database_)
    , settings_(*database_) {}

QCoro::Task<> UserStore::close() {
    return database_->close();
}

QCoro::Task<std::unique_ptr<UserStore>> openUserStore(AppPaths paths, std::int64_t userId) {
    auto store = std::make_unique<UserStore>(
        userId, std::make_unique<AppDatabase>(paths.userDatabase(userId)));
    co_await store->settings().load();
    co_return store;
}

} // namespace quorlan
