#pragma once

#include "core/async/life_guard.h"
#include "core/models/json_reader.h"
#include "core/models/wire_enum.h"

#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

namespace quorlan {

class Database;

enum class UpdateChannel { stable, beta };
template <> struct WireEnum<UpdateChannel> {
    static constexpr std::string_view typeName = "UpdateChannel";
    static constexpr EnumMember<UpdateChannel> members[] = {
        {UpdateChannel::stable, "stable", "stable"},
        {UpdateChannel::beta, "beta", "beta"},
    };
};

inline constexpr std::string_view kUpdateChannelKey = "update.channel";
inline constexpr std::string_view kLibraryFiltersKey = "library.filters";

// A student's settings: JSON values by key, kept in memory and in the
// database. The map mirrors the table after load(); set() changes the map at
// once and the table when its write ends. The database must outlive the
// store's calls in flight.
class SettingsStore {
public:
    explicit SettingsStore(Database &database)
        : database_(database) {}

    // Reads every row into the map again. A value that is not JSON is left
    // out of the map and stays in the table until it is overwritten.
    QCoro::Task<> load();
    QCoro::Task<> set(std::string key, Json value);

    std::optional<Json> value(const std::string &key) const;

    // None when never set; a stored value other than "beta" reads as stable.
    std::optional<UpdateChannel> updateChannel() const;
    QCoro::Task<> setUpdateChannel(UpdateChannel channel);
    // The library's filters when they are stored as a JSON object.
    std::optional<Json> libraryFilters() const;

private:
    Database &database_;
    std::map<std::string, Json, std::less<>> values_;
    LifeGuard guard_;
};

} // namespace quorlan
