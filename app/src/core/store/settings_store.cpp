/*
 * Keeps the settings as JSON values in memory, with the database table as their lasting copy. load
 * fills the map, the getters answer from it without a query, and set changes the map before it
 * writes the row. load has to finish before set is used, because it replaces the whole map.
 */
#include "core/store/settings_store.h"

#include "core/store/database.h"

#include <utility>

namespace quorlan {

QCoro::Task<> SettingsStore::load() {
    const auto alive = guard_.token();
    const auto rows = co_await database_.select("SELECT key, value FROM settings");
    // The store may be gone by the time the rows arrive, so the token is tested before values_ is
    // touched.
    if (!alive)
        co_return;
    std::map<std::string, Json, std::less<>> loaded;
    for (const SqlRow &row : rows) {
        try {
            loaded.insert_or_assign(row.text("key"), parseJson(row.text("value")));
        } catch (const JsonFormatError &) {
            // A damaged value must not hide the other settings.
        }
    }
    // Replaced in one step at the end, so a failed select leaves the earlier values in place.
    values_ = std::move(loaded);
}

QCoro::Task<> SettingsStore::set(std::string key, Json value) {
    // Copies the key and writes the value out as text before the next line moves both away.
    SqlParams params{key, value.dump()};
    // Getters see the new value at once, before the write is done and even if it fails.
    values_.insert_or_assign(std::move(key), std::move(value));
    co_await database_.execute("INSERT INTO settings (key, value) VALUES (?1, ?2) "
                               "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                               std::move(params));
}

std::optional<Json> SettingsStore::value(const std::string &key) const {
    const auto found = values_.find(key);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

std::optional<UpdateChannel> SettingsStore::updateChannel() const {
    const auto found = values_.find(kUpdateChannelKey);
    if (found == values_.end())
        return std::nullopt;
    // Any stored value except the string "beta", even a number, reads as stable; none is returned
    // only when the key is absent.
    const bool beta = found->second.is_string() && found->second.get<std::string>() == "beta";
    return beta ? UpdateChannel::beta : UpdateChannel::stable;
}

QCoro::Task<> SettingsStore::setUpdateChannel(UpdateChannel channel) {
    return set(std::string(kUpdateChannelKey), Json(std::string(toWire(channel))));
}

std::optional<Json> SettingsStore::libraryFilters() const {
    const auto found = values_.find(kLibraryFiltersKey);
    // A stored value that is not an object is treated as if it were absent.
    if (found == values_.end() || !found->second.is_object())
        return std::nullopt;
    return found->second;
}

} // namespace quorlan
