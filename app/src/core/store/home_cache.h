#pragma once

#include "core/clock/instant.h"
#include "core/models/home_response.h"

#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

namespace quorlan {

class Database;

// The last home reply with its entity tag and when it was fetched.
struct CachedHome {
    HomeResponse home{};
    std::optional<std::string> etag{};
    Instant fetchedAt{}; // whole milliseconds
};

// The one cached home reply in a student's database. The database must
// outlive the cache and every call in flight.
class HomeCache {
public:
    explicit HomeCache(Database &database)
        : database_(database) {}

    // Writes the reply as the one cached row, replacing any earlier one.
    QCoro::Task<> save(const HomeResponse &home, std::optional<std::string> etag,
                       Instant fetchedAt);
    // After a "not modified" answer: moves the fetch time on and replaces
    // the entity tag when one is given. No cached row: nothing happens.
    QCoro::Task<> touch(Instant fetchedAt, std::optional<std::string> etag);
    // None when nothing is cached, or when the stored reply no longer reads
    // as a home reply (the row then stays until the next save).
    QCoro::Task<std::optional<CachedHome>> read();

private:
    Database &database_;
};

} // namespace quorlan
