/*
 * Stores one home reply as JSON text in the row with id 1, which all three operations address.
 * save writes the whole row, touch renews its time and perhaps its tag, and read turns it back
 * into a CachedHome.
 */
#include "core/store/home_cache.h"

#include "core/models/json_reader.h"
#include "core/store/database.h"

#include <chrono>
#include <cstdint>

namespace quorlan {

namespace {

// Rounded down, also before 1970: a plain cast would round toward zero.
std::int64_t wallMs(Instant instant) {
    // For example, -1.5 ms becomes -2, where a cast would give -1.
    return std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count();
}

} // namespace

QCoro::Task<> HomeCache::save(const HomeResponse &home, std::optional<std::string> etag,
                              Instant fetchedAt) {
    // The reply is turned into text before the first suspension, so the job holds no reference to
    // home.
    SqlParams params{orNull(etag), home.toJson().dump(), wallMs(fetchedAt)};
    // A save without a tag also clears the stored one, so an old tag never stays beside a new
    // payload.
    co_await database_.execute(
        "INSERT INTO home_cache (id, etag, payload, fetched_wall_ms) VALUES (1, ?1, ?2, ?3) "
        "ON CONFLICT (id) DO UPDATE SET etag = excluded.etag, payload = excluded.payload, "
        "fetched_wall_ms = excluded.fetched_wall_ms",
        std::move(params));
}

QCoro::Task<> HomeCache::touch(Instant fetchedAt, std::optional<std::string> etag) {
    SqlParams params{wallMs(fetchedAt), orNull(etag)};
    // COALESCE keeps the stored tag when the second parameter is null.
    co_await database_.execute(
        "UPDATE home_cache SET fetched_wall_ms = ?1, etag = COALESCE(?2, etag) WHERE id = 1",
        std::move(params));
}

QCoro::Task<std::optional<CachedHome>> HomeCache::read() {
    const auto rows = co_await database_.select(
        "SELECT etag, payload, fetched_wall_ms FROM home_cache WHERE id = 1");
    if (rows.empty())
        co_return std::nullopt;
    const SqlRow &row = rows.front();
    CachedHome cached;
    try {
        cached.home = readJsonText<HomeResponse>(row.text("payload"));
    } catch (const JsonFormatError &) {
        // An unreadable payload counts as a cache miss; a failed select still reaches the caller
        // as an exception.
        co_return std::nullopt;
    }
    cached.etag = row.optText("etag");
    cached.fetchedAt = Instant(std::chrono::milliseconds(row.integer("fetched_wall_ms")));
    co_return cached;
}

} // namespace quorlan
