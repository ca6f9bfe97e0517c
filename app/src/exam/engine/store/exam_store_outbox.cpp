// The outbox rows: writes owed to the backend, sent by the outbox sender.
#include "core/store/sqlite_connection.h"
#include "exam/engine/store/exam_store.h"
#include "exam/engine/store/stored_enum.h"
#include "exam/engine/store/stored_row.h"

namespace quorlan {

namespace {

// Pending, in flight or parked: still to be sent.
constexpr const char *kUnsent = "state IN ('pending', 'inflight', 'parked')";

// Raises the module's acknowledged seq to `seq` unless it is already as high.
// An attempt without a row changes nothing.
void raiseAckedSeq(SqliteConnection &connection, std::int64_t attemptId, std::int64_t moduleId,
                   std::int64_t seq) {
    // The whole map is read, changed and written back as text, so the caller must hold a
    // transaction, or a concurrent change to another module's entry could be lost. markSent does.
    const auto rows = connection.select("SELECT acked_seq FROM attempt WHERE id = ?1", {attemptId});
    if (rows.empty())
        return;
    Json acked = parseJson(rows.front().text("acked_seq"));
    const std::string key = std::to_string(moduleId);
    // A module without an entry counts as -1, so that seq 0 can still be recorded. With 7 stored,
    // 5 changes nothing and 9 replaces it.
    const std::int64_t stored = JsonReader::of(acked).optInt(key).value_or(std::int64_t{-1});
    if (stored >= seq)
        return;
    acked[key] = seq;
    connection.execute("UPDATE attempt SET acked_seq = ?2 WHERE id = ?1",
                       {attemptId, acked.dump()});
}

} // namespace

// Builds a step that queues one item and yields true, or yields false if its idem_key is already
// in the table. The payload is sealed up front, so the step can run without the store.
ExamStore::Step<bool> ExamStore::enqueueStep(const OutboxItem &item) {
    const SqlBlob payload = seal(item.payload.dump());
    return [item, payload](SqliteConnection &connection) {
        return connection.transaction([&](SqliteConnection &inner) {
            // For an item that covers no module the parameter is NULL, and since SQL equality with
            // NULL is never true, nothing is removed.
            if (item.kind == OutboxKind::sync || item.kind == OutboxKind::submit) {
                // A newer sync, and the module's submit, replace the module's
                // syncs not sent yet; one in flight stays.
                inner.execute("DELETE FROM outbox WHERE attempt_id = ?1 AND kind = 'sync' AND "
                              "state = 'pending' AND covers_module = ?2",
                              {item.attemptId, orNull(item.coversModule)});
            }
            // An annotation replaces an earlier one with the same key, including one that was
            // parked or given up. One in flight stays, and the key check below then refuses the
            // new item.
            if (item.kind == OutboxKind::annotation) {
                inner.execute("DELETE FROM outbox WHERE idem_key = ?1 AND "
                              "state IN ('pending', 'dead', 'parked')",
                              {item.idemKey});
            }
            // The check looks at rows in every state, so for other kinds even a dead row blocks
            // its key. It has to follow the deletes above, or an annotation would be refused
            // because of the very row it replaces.
            if (!inner.select("SELECT id FROM outbox WHERE idem_key = ?1", {item.idemKey}).empty())
                return false;
            inner.execute(
                "INSERT INTO outbox (attempt_id, attempt_kind, lane, kind, idem_key, payload, "
                "covers_module, covers_seq, state, tries, server_failures, next_at_ms, "
                "last_error, created_wall_ms) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 'pending', 0, 0, ?9, NULL, ?10)",
                {item.attemptId, std::string(toWire(item.attemptKind)), storedName(item.lane),
                 storedName(item.kind), item.idemKey, payload, orNull(item.coversModule),
                 orNull(item.coversSeq), item.nextAtMs, item.createdWallMs});
            return true;
        });
    };
}

QCoro::Task<bool> ExamStore::enqueue(OutboxItem item) {
    auto job = enqueueStep(item);
    co_return co_await database_.run(std::move(job));
}

// Decodes rows in the order given and returns those that can be read. The others are marked dead
// with the reason, so a call that looks like a read may also write.
QCoro::Task<std::vector<OutboxItem>> ExamStore::readableOutboxItems(std::vector<SqlRow> rows) {
    std::vector<OutboxItem> items;
    items.reserve(rows.size());
    // Failures are collected here and written after the loop, because C++ does not allow co_await
    // inside a catch handler.
    std::vector<std::pair<std::int64_t, std::string>> unreadable;
    const auto open = unsealer();
    for (const SqlRow &row : rows) {
        try {
            items.push_back(readOutboxItem(row, open));
        } catch (const std::exception &error) {
            // One damaged row must not stop every read of the attempt's
            // outbox: it can never be sent, so it is set aside for good.
            unreadable.emplace_back(row.integer("id"),
                                    std::string("unreadable outbox row: ") + error.what());
        }
    }
    for (auto &[id, reason] : unreadable) {
        SqlParams params{id, std::move(reason)};
        co_await database_.execute(
            "UPDATE outbox SET state = 'dead', last_error = ?2 WHERE id = ?1", std::move(params));
    }
    co_return items;
}

// Picks the next row to send in a lane: offscreen events first, then the lowest id. A pending
// offscreen row 9 thus goes ahead of a sync row 4. next_at_ms is not looked at, so the returned
// item may not be due yet, and its state stays pending until markInflight.
QCoro::Task<std::optional<OutboxItem>> ExamStore::nextPending(std::int64_t attemptId,
                                                              OutboxLane lane) {
    auto alive = guard_.token();
    // Each further round follows a head row that was just marked dead and so no longer matches the
    // query. The loop ends at a readable row or at an empty lane.
    while (true) {
        SqlParams params{attemptId, storedName(lane)};
        auto rows = co_await database_.select(
            "SELECT * FROM outbox WHERE attempt_id = ?1 AND lane = ?2 AND state = 'pending' "
            "ORDER BY CASE WHEN kind = 'offscreen' THEN 0 ELSE 1 END, id LIMIT 1",
            std::move(params));
        requireStore(alive);
        if (rows.empty())
            co_return std::nullopt;
        auto items = co_await readableOutboxItems(std::move(rows));
        // Setting a row aside suspends again, so the store is checked a second time before another
        // round uses it.
        requireStore(alive);
        if (!items.empty())
            co_return std::move(items.front());
        // The head was set aside: the next row is the head now.
    }
}

// Takes the row out of reach of nextPending, of a newer sync that would replace it and of
// dropUnsent. It still counts as unsent.
QCoro::Task<> ExamStore::markInflight(std::int64_t itemId) {
    SqlParams params{itemId};
    co_await database_.execute("UPDATE outbox SET state = 'inflight' WHERE id = ?1",
                               std::move(params));
}

// Removes the sent row and records what the reply brought in one transaction, so the outbox cannot
// forget a write whose acknowledgement was not stored. The row goes even when applied is false;
// only the acknowledged seq is then left as it was.
QCoro::Task<> ExamStore::markSent(OutboxItem item, bool applied,
                                  std::optional<AttemptLite> attempt) {
    // Only the state and version are taken from the attempt, and serverStateOn ignores them if a
    // newer version is already stored.
    std::optional<std::pair<AttemptState, std::int64_t>> serverState;
    if (attempt)
        serverState.emplace(attempt->state, attempt->version);
    auto job = [id = item.id, attemptId = item.attemptId, module = item.coversModule,
                seq = item.coversSeq, applied, serverState](SqliteConnection &connection) {
        connection.execute("DELETE FROM outbox WHERE id = ?1", {id});
        if (serverState)
            serverStateOn(connection, attemptId, serverState->first, serverState->second);
        // The acknowledged seq needs both the module and the seq, so items that lack either one
        // skip this step.
        if (applied && module && seq) {
            connection.transaction(
                [&](SqliteConnection &inner) { raiseAckedSeq(inner, attemptId, *module, *seq); });
        }
    };
    co_await database_.transaction(std::move(job));
}

// Puts the row back in the queue. Both counters are stored as given, not added to, so the caller
// must pass the new totals.
QCoro::Task<> ExamStore::markRetry(std::int64_t itemId, std::string lastError,
                                   std::int64_t nextAtMs, std::int64_t serverFailures,
                                   std::int64_t tries) {
    SqlParams params{itemId, std::move(lastError), nextAtMs, serverFailures, tries};
    co_await database_.execute("UPDATE outbox SET state = 'pending', last_error = ?2, "
                               "next_at_ms = ?3, server_failures = ?4, tries = ?5 WHERE id = ?1",
                               std::move(params));
}

// A parked row is passed over by nextPending and unsentItems until requeueParked releases it, yet
// the unsent counts still include it.
QCoro::Task<> ExamStore::markParked(std::int64_t itemId, std::string lastError,
                                    std::int64_t serverFailures, std::int64_t tries) {
    SqlParams params{itemId, std::move(lastError), serverFailures, tries};
    co_await database_.execute("UPDATE outbox SET state = 'parked', last_error = ?2, "
                               "server_failures = ?3, tries = ?4 WHERE id = ?1",
                               std::move(params));
}

// The row stays in the table with its error but drops out of the unsent counts, and its key
// remains taken.
QCoro::Task<> ExamStore::markDead(std::int64_t itemId, std::string lastError) {
    SqlParams params{itemId, std::move(lastError)};
    co_await database_.execute("UPDATE outbox SET state = 'dead', last_error = ?2 WHERE id = ?1",
                               std::move(params));
}

// Releases the attempt's parked rows with no wait and a fresh failure count. Their tries and
// last_error are kept.
QCoro::Task<> ExamStore::requeueParked(std::int64_t attemptId) {
    SqlParams params{attemptId};
    co_await database_.execute("UPDATE outbox SET state = 'pending', server_failures = 0, "
                               "next_at_ms = 0 WHERE attempt_id = ?1 AND state = 'parked'",
                               std::move(params));
}

// Lets failed items go again at once. Rows never tried keep the time they were queued with, and
// rows refused with module_not_expired keep their delay. The COALESCE matters because comparing a
// NULL error with <> gives NULL, which would leave that row out.
QCoro::Task<> ExamStore::resetRetryDelays(std::int64_t attemptId) {
    SqlParams params{attemptId};
    co_await database_.execute(
        "UPDATE outbox SET next_at_ms = 0 WHERE attempt_id = ?1 AND state = 'pending' AND "
        "tries > 0 AND COALESCE(last_error, '') <> 'module_not_expired'",
        std::move(params));
}

// Moves the waiting times by a positive or negative amount, stopping at 0. With a shift of -7000,
// a row at 5000 goes to 0 and one at 9000 to 2000. Rows at 0 have no wait and must stay there, or
// a positive shift would give them one.
QCoro::Task<> ExamStore::shiftRetryTimes(std::int64_t attemptId, std::int64_t shiftMs) {
    SqlParams params{attemptId, shiftMs};
    co_await database_.execute("UPDATE outbox SET next_at_ms = MAX(next_at_ms + ?2, 0) "
                               "WHERE attempt_id = ?1 AND state = 'pending' AND next_at_ms > 0",
                               std::move(params));
}

// Clears the exam and urgent lanes, dead rows included. Rows in flight stay for their own outcome
// to be recorded, and other lanes are untouched.
QCoro::Task<> ExamStore::dropUnsent(std::int64_t attemptId) {
    SqlParams params{attemptId};
    co_await database_.execute(
        "DELETE FROM outbox WHERE attempt_id = ?1 AND lane IN ('exam', 'urgent') AND "
        "state IN ('pending', 'parked', 'dead')",
        std::move(params));
}

// Counts parked and in-flight rows as well as pending ones, so a zero means the lane owes nothing
// more, apart from rows given up as dead.
QCoro::Task<std::int64_t> ExamStore::countUnsent(std::int64_t attemptId, OutboxLane lane) {
    SqlParams params{attemptId, storedName(lane)};
    const auto rows = co_await database_.select(
        std::string("SELECT COUNT(*) AS n FROM outbox WHERE attempt_id = ?1 AND lane = ?2 AND ") +
            kUnsent,
        std::move(params));
    co_return rows.front().integer("n");
}

QCoro::Task<std::int64_t> ExamStore::countAllUnsent() {
    const auto rows =
        co_await database_.select(std::string("SELECT COUNT(*) AS n FROM outbox WHERE ") + kUnsent);
    co_return rows.front().integer("n");
}

// Lists the attempts that still owe writes, parked and in-flight ones included. The kind comes
// from the outbox row itself, so no attempt row is needed.
QCoro::Task<std::vector<std::pair<std::int64_t, AttemptKind>>> ExamStore::pendingOutboxAttempts() {
    const auto rows = co_await database_.select(
        std::string("SELECT DISTINCT attempt_id, attempt_kind FROM outbox WHERE ") + kUnsent +
        " ORDER BY attempt_id");
    std::vector<std::pair<std::int64_t, AttemptKind>> attempts;
    for (const SqlRow &row : rows)
        attempts.emplace_back(row.integer("attempt_id"),
                              fromWire<AttemptKind>(row.text("attempt_kind")));
    co_return attempts;
}

// Narrower than the unsent counts, since parked rows are left out. The order is plain id order,
// without the precedence nextPending gives to offscreen events.
QCoro::Task<std::vector<OutboxItem>> ExamStore::unsentItems(std::int64_t attemptId) {
    SqlParams params{attemptId};
    auto alive = guard_.token();
    auto rows = co_await database_.select(
        "SELECT * FROM outbox WHERE attempt_id = ?1 AND state IN ('pending', 'inflight') "
        "ORDER BY id",
        std::move(params));
    requireStore(alive);
    co_return co_await readableOutboxItems(std::move(rows));
}

// Yields one id for each readable offscreen item that is pending or in flight.
QCoro::Task<std::vector<std::string>> ExamStore::unsentOffscreenEventIds(std::int64_t attemptId) {
    const auto items = co_await unsentItems(attemptId);
    std::vector<std::string> ids;
    for (const OutboxItem &item : items) {
        if (item.kind != OutboxKind::offscreen)
            continue;
        // A payload without a text event_id falls back to the item's idem_key, so the item is
        // still represented in the result.
        const auto found = item.payload.find("event_id");
        ids.push_back(found != item.payload.end() && found->is_string() ? found->get<std::string>()
                                                                        : item.idemKey);
    }
    co_return ids;
}

} // namespace quorlan
