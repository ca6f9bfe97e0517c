#pragma once

#include "core/store/app_database.h"
#include "core/store/app_paths.h"
#include "core/store/home_cache.h"
#include "core/store/settings_store.h"

#include <cstdint>
#include <memory>
#include <qcoro/qcorotask.h>

namespace quorlan {

// The signed-in student's own database with its home cache and settings.
// One is open at a time; whoever opened it closes it.
class UserStore {
public:
    UserStore(std::int64_t userId, std::unique_ptr<AppDatabase> database);
    UserStore(const UserStore &) = delete;
    UserStore &operator=(const UserStore &) = delete;

    std::int64_t userId() const { return userId_; }
    AppDatabase &database() { return *database_; }
    HomeCache &homeCache() { return homeCache_; }
    SettingsStore &settings() { return settings_; }

    // Completes once the queued statements have run and the file is closed.
    QCoro::Task<> close();

private:
    std::int64_t userId_;
    std::unique_ptr<AppDatabase> database_;
    HomeCache homeCache_;
    SettingsStore settings_;
};

// Opens the student's database in the data root and loads the settings.
QCoro::Task<std::unique_ptr<UserStore>> openUserStore(AppPaths paths, std::int64_t userId);

} // namespace quorlan
