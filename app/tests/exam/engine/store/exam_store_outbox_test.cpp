/*
 * Follows outbox rows through their life: queued, picked by lane, marked in flight, then deleted
 * when sent, or kept for a retry, parked or dead. Tests queue items through the store, move them
 * with its mark, requeue and drop calls, and compare the rows in the file with the store's own
 * reads. States that would take many calls to reach are set by raw SQL. Later tests damage rows to
 * show that one unreadable item does not stop the others.
 */
#include "exam_store_fixture.h"

#include <gtest/gtest.h>
#include <sstream>

namespace quorlan {
namespace {

using test::await;
using test::ExamStoreTest;

// Picks the lane from the kind: offscreen goes to urgent, annotation and report to low, and the
// rest to exam. A test about another pairing has to set `lane` afterwards.
OutboxItem item(OutboxKind kind, std::string key, std::optional<std::int64_t> module = 11,
                std::optional<std::int64_t> seq = 1, std::int64_t attempt = 7) {
    const OutboxLane lane = kind == OutboxKind::offscreen ? OutboxLane::urgent
                            : kind == OutboxKind::annotation || kind == OutboxKind::report
                                ? OutboxLane::low
                                : OutboxLane::exam;
    return OutboxItem{.attemptId = attempt,
                      .attemptKind = AttemptKind::midterm,
                      .lane = lane,
                      .kind = kind,
                      .idemKey = std::move(key),
                      .payload = Json{{"k", "v"}},
                      .coversModule = module,
                      .coversSeq = seq,
                      .nextAtMs = 0,
                      .createdWallMs = 77};
}

class OutboxTest : public ExamStoreTest {
protected:
    // Lists rows as "key:state" in the order they were queued. It reads the file directly, so dead
    // rows appear too, which the store's unsent reads leave out.
    std::vector<std::string> keys(std::int64_t attempt = 7) {
        std::vector<std::string> out;
        for (const SqlRow &row :
             raw("SELECT idem_key, state FROM outbox WHERE attempt_id = ?1 ORDER BY id", {attempt}))
            out.push_back(row.text("idem_key") + ":" + row.text("state"));
        return out;
    }
    // The key must be in the table, as `front()` is called without a check for an empty result.
    std::int64_t idOf(const std::string &key) {
        return raw("SELECT id FROM outbox WHERE idem_key = ?1", {key}).front().integer("id");
    }
};

TEST_F(OutboxTest, AStoredItemReadsBackWithItsFieldsAndPrints) {
    OutboxItem written = item(OutboxKind::sync, "sync.7.11.3", 11, 3);
    // Any value but the 0 that `item` sets, so that a column lost on the way would break the
    // comparison.
    written.nextAtMs = 5;
    ASSERT_TRUE(await(store->enqueue(written)));
    const auto read = await(store->nextPending(7, OutboxLane::exam));
    ASSERT_TRUE(read);
    // The database assigns the id, so it is copied over before the two items are compared as a
    // whole.
    written.id = read->id;
    EXPECT_EQ(*read, written);
    std::ostringstream out;
    out << *read;
    EXPECT_EQ(out.str(),
              "OutboxItem(#" + std::to_string(read->id) + " sync sync.7.11.3 pending tries=0)");
}

TEST_F(OutboxTest, ANewerSyncOrTheSubmitReplacesOnlyThePendingSyncsOfItsModule) {
    for (const OutboxItem &i :
         {item(OutboxKind::sync, "s1", 11, 1), item(OutboxKind::sync, "s2", 11, 2),
          item(OutboxKind::sync, "s3", 12, 3),
          item(OutboxKind::start, "start.7", std::nullopt, std::nullopt),
          item(OutboxKind::sync, "other", 11, 1, 8)})
        ASSERT_TRUE(await(store->enqueue(i)));
    // "s2" replaced "s1", as both are syncs of module 11 in attempt 7. "s3" belongs to module 12,
    // and "start.7" is no sync.
    EXPECT_EQ(keys(), (std::vector<std::string>{"s2:pending", "s3:pending", "start.7:pending"}));

    // Once in flight, "s2" has to stay although "s4" covers the same module with a higher seq. The
    // submit of module 12 then removes the pending "s3".
    await(store->markInflight(idOf("s2")));
    ASSERT_TRUE(await(store->enqueue(item(OutboxKind::sync, "s4", 11, 4))));
    ASSERT_TRUE(await(store->enqueue(item(OutboxKind::submit, "submit.7.12", 12, 5))));
    EXPECT_EQ(keys(), (std::vector<std::string>{"s2:inflight", "start.7:pending", "s4:pending",
                                                "submit.7.12:pending"}));
    EXPECT_EQ(keys(8), std::vector<std::string>{"other:pending"});
}

// An annotation that is not on its way may be replaced by newer content under the same key. A row
// in flight, or one of the other kinds tried here, wins over the newcomer, and `enqueue` reports
// false.
TEST_F(OutboxTest, AnExistingKeyKeepsItsRowExceptAnUnsentAnnotation) {
    struct Case {
        OutboxKind kind;
        const char *oldState;
        // Serves as both the expected result of `enqueue` and the answer to whether a new row took
        // the old one's place.
        bool stored;
    };
    const Case cases[] = {
        {OutboxKind::report, "pending", false},      {OutboxKind::sync, "inflight", false},
        {OutboxKind::annotation, "inflight", false}, {OutboxKind::annotation, "pending", true},
        {OutboxKind::annotation, "dead", true},      {OutboxKind::annotation, "parked", true},
    };
    for (const Case &c : cases) {
        // Indexes the name table by the enum's numeric value, so it relies on both having the same
        // order.
        SCOPED_TRACE(std::string(WireEnum<OutboxKind>::members[int(c.kind)].name) + " over " +
                     c.oldState);
        rawExecute("DELETE FROM outbox");
        // Without a module the rule that a newer sync replaces older ones stays out of play, and
        // the key alone decides.
        OutboxItem old = item(c.kind, "key", std::nullopt, std::nullopt);
        ASSERT_TRUE(await(store->enqueue(old)));
        rawExecute("UPDATE outbox SET state = ?1", {std::string(c.oldState)});
        const std::int64_t oldId = idOf("key");

        OutboxItem fresh = old;
        fresh.payload = Json{{"k", "new"}};
        EXPECT_EQ(await(store->enqueue(fresh)), c.stored);
        const auto rows = raw("SELECT id, state FROM outbox");
        ASSERT_EQ(rows.size(), 1u);
        // A replacement must come with a new id. In SQLite a plain rowid table would hand out the
        // id of a deleted last row again, so an id still held by an earlier send could then point
        // at the new content.
        EXPECT_EQ(rows[0].integer("id") != oldId, c.stored);
        EXPECT_EQ(rows[0].text("state"), c.stored ? "pending" : c.oldState);
    }
}

// The offscreen item is queued third but is returned first. With it in flight the lowest id "a"
// follows, and with "a" dead comes "b".
TEST_F(OutboxTest, TheNextPendingRowIsOffscreenFirstThenByIdWithinTheLane) {
    ASSERT_TRUE(await(store->enqueue(item(OutboxKind::sync, "a", 11, 1))));
    ASSERT_TRUE(await(store->enqueue(item(OutboxKind::submit, "b", 12, 2))));
    OutboxItem offscreen = item(OutboxKind::offscreen, "off.7.e1", std::nullopt, std::nullopt);
    offscreen.lane = OutboxLane::exam; // ordering holds whatever the lane
    ASSERT_TRUE(await(store->enqueue(offscreen)));
    ASSERT_TRUE(await(store->enqueue(item(OutboxKind::report, "r", std::nullopt, std::nullopt))));

    EXPECT_EQ(await(store->nextPending(7, OutboxLane::exam))->idemKey, "off.7.e1");
    await(store->markInflight(idOf("off.7.e1")));
    EXPECT_EQ(await(store->nextPending(7, OutboxLane::exam))->idemKey, "a");
    await(store->markDead(idOf("a"), "refused"));
    EXPECT_EQ(await(store->nextPending(7, OutboxLane::exam))->idemKey, "b");
    EXPECT_EQ(await(store->nextPending(7, OutboxLane::low))->idemKey, "r");
    // The lane column decides, not the kind: the one offscreen item sits in the exam lane, so
    // urgent is empty.
    EXPECT_EQ(await(store->nextPending(7, OutboxLane::urgent)), std::nullopt);
    EXPECT_EQ(await(store->nextPending(8, OutboxLane::exam)), std::nullopt);
}

// The acknowledged seq is a maximum per module. With seq 5 sent for module 11, a stored 3 becomes
// 5, a stored 7 stays, and a missing module gains an entry next to module 12. A send that was not
// applied leaves the map as it was.
TEST_F(OutboxTest, MarkingSentDeletesTheRowAndRaisesTheAcknowledgedSeq) {
    struct Case {
        std::map<std::int64_t, std::int64_t> before;
        bool applied;
        std::map<std::int64_t, std::int64_t> after;
    };
    const Case cases[] = {
        {{{11, 3}}, true, {{11, 5}}},
        {{{11, 7}}, true, {{11, 7}}},
        {{{12, 2}}, true, {{11, 5}, {12, 2}}},
        {{{11, 3}}, false, {{11, 3}}},
    };
    for (const Case &c : cases) {
        // Each case needs its own starting map, so the attempt of the previous round goes first.
        rawExecute("DELETE FROM attempt");
        await(store->upsertAttempt(AttemptRecord{.id = 7,
                                                 .serverState = AttemptState::module1Active,
                                                 .serverVersion = 4,
                                                 .ackedSeq = c.before}));
        ASSERT_TRUE(await(store->enqueue(item(OutboxKind::sync, "s", 11, 5))));
        const OutboxItem sent = *await(store->nextPending(7, OutboxLane::exam));
        await(store->markSent(sent, c.applied, std::nullopt));
        EXPECT_EQ(await(store->attemptById(7))->ackedSeq, c.after);
        // The row is deleted in the unapplied case as well; `applied` affects only the
        // acknowledged seq.
        EXPECT_EQ(await(store->countAllUnsent()), 0);
    }

    // The reply's attempt moves the server state forward, never back.
    AttemptLite reply{.id = 7, .state = AttemptState::module2Active, .version = 6};
    ASSERT_TRUE(await(store->enqueue(item(OutboxKind::sync, "t", 11, 6))));
    // Version 6 is above the stored 4, so state and version are taken over.
    await(store->markSent(*await(store->nextPending(7, OutboxLane::exam)), true, reply));
    reply.state = AttemptState::module1Active;
    reply.version = 5;
    ASSERT_TRUE(await(store->enqueue(item(OutboxKind::sync, "u", 11, 7))));
    // Version 5 is older than the stored 6, so its state is ignored. The seq does not depend on
    // that and still rises to 7.
    await(store->markSent(*await(store->nextPending(7, OutboxLane::exam)), true, reply));
    const AttemptRecord attempt = *await(store->attemptById(7));
    EXPECT_EQ(attempt.serverState, AttemptState::module2Active);
    EXPECT_EQ(attempt.serverVersion, 6);
    EXPECT_EQ(attempt.ackedSeq.at(11), 7);

    // Without an attempt row the row still goes.
    ASSERT_TRUE(await(store->enqueue(item(OutboxKind::sync, "v", 11, 8, 9))));
    await(store->markSent(*await(store->nextPending(9, OutboxLane::exam)), true, std::nullopt));
    EXPECT_EQ(await(store->countAllUnsent()), 0);
    // Marking as sent must not create an attempt row for an unknown attempt.
    EXPECT_EQ(await(store->attemptById(9)), std::nullopt);
}

TEST_F(OutboxTest, FailedSendsAreRecordedAndRequeuedAsTheirRulesSay) {
    for (const char *key : {"retry", "parked", "dead", "notexpired", "fresh"})
        ASSERT_TRUE(
            await(store->enqueue(item(OutboxKind::report, key, std::nullopt, std::nullopt))));
    // The last two numbers are the server failures and the tries, as the column checks below show;
    // 9000 is the time of the next try.
    await(store->markRetry(idOf("retry"), "HTTP 500", 9000, 1, 2));
    await(store->markParked(idOf("parked"), "HTTP 503", 6, 6));
    await(store->markDead(idOf("dead"), "HTTP 400"));
    await(store->markRetry(idOf("notexpired"), "module_not_expired", 9000, 0, 1));
    // Reads the file anew on each call, so the same key can be checked before and after a store
    // call.
    const auto row = [&](const std::string &key) {
        return raw("SELECT * FROM outbox WHERE idem_key = ?1", {key}).front();
    };
    EXPECT_EQ(row("retry").text("state"), "pending");
    EXPECT_EQ(row("retry").text("last_error"), "HTTP 500");
    EXPECT_EQ(row("retry").integer("server_failures"), 1);
    EXPECT_EQ(row("retry").integer("tries"), 2);
    EXPECT_EQ(row("parked").text("state"), "parked");
    EXPECT_EQ(row("dead").text("state"), "dead");
    EXPECT_EQ(row("dead").text("last_error"), "HTTP 400");
    // The four are "retry", "parked", "notexpired" and the untouched "fresh"; the dead row does
    // not count.
    EXPECT_EQ(await(store->countUnsent(7, OutboxLane::low)), 4); // pending and parked

    await(store->resetRetryDelays(7));
    EXPECT_EQ(row("retry").integer("next_at_ms"), 0);
    EXPECT_EQ(row("notexpired").integer("next_at_ms"), 9000); // waits out the server

    await(store->requeueParked(7));
    EXPECT_EQ(row("parked").text("state"), "pending");
    EXPECT_EQ(row("parked").integer("server_failures"), 0);
    EXPECT_EQ(row("parked").integer("next_at_ms"), 0);
    // Requeueing clears the server failures and the delay but keeps the number of tries.
    EXPECT_EQ(row("parked").integer("tries"), 6);
    EXPECT_EQ(row("dead").text("state"), "dead");
}

// Work of the exam and urgent lanes goes in whatever state it waits, even dead, unless it is in
// flight. The low lane and other attempts are not touched.
TEST_F(OutboxTest, DroppingUnsentWorkKeepsRowsInFlightAndTheLowLane) {
    struct Row {
        OutboxKind kind;
        const char *key;
        const char *state;
        bool kept;
    };
    const Row rows[] = {
        {OutboxKind::sync, "sync-pending", "pending", false},
        {OutboxKind::sync, "sync-inflight", "inflight", true},
        {OutboxKind::submit, "submit-parked", "parked", false},
        {OutboxKind::start, "start-dead", "dead", false},
        {OutboxKind::offscreen, "off-pending", "pending", false},
        {OutboxKind::offscreen, "off-inflight", "inflight", true},
        {OutboxKind::annotation, "annot-pending", "pending", true},
        {OutboxKind::report, "report-dead", "dead", true},
    };
    std::vector<std::string> kept;
    for (const Row &r : rows) {
        // No module is given, so queueing the second sync does not replace the first.
        ASSERT_TRUE(await(store->enqueue(item(r.kind, r.key, std::nullopt, std::nullopt))));
        rawExecute("UPDATE outbox SET state = ?1 WHERE idem_key = ?2",
                   {std::string(r.state), std::string(r.key)});
        // Filled in the order of queueing, which is the id order that `keys()` returns.
        if (r.kept)
            kept.push_back(std::string(r.key) + ":" + r.state);
    }
    ASSERT_TRUE(await(store->enqueue(item(OutboxKind::sync, "other", 11, 1, 8))));
    // Pending, parked and in-flight rows count as unsent. The exam lane has three, as "start-dead"
    // is left out.
    EXPECT_EQ(await(store->countUnsent(7, OutboxLane::exam)), 3);
    EXPECT_EQ(await(store->countUnsent(7, OutboxLane::urgent)), 2);
    // Three in exam, two in urgent, the pending annotation, and the one item of attempt 8.
    EXPECT_EQ(await(store->countAllUnsent()), 7);

    await(store->dropUnsent(7));
    EXPECT_EQ(keys(), kept);
    EXPECT_EQ(keys(8), std::vector<std::string>{"other:pending"});
}

TEST_F(OutboxTest, UnsentWorkIsListedByAttemptAndItem) {
    ASSERT_TRUE(await(store->enqueue(item(OutboxKind::sync, "b1", 11, 1, 9))));
    OutboxItem practice = item(OutboxKind::start, "a1", std::nullopt, std::nullopt, 3);
    practice.attemptKind = AttemptKind::pastpaper;
    ASSERT_TRUE(await(store->enqueue(practice)));
    ASSERT_TRUE(await(store->enqueue(item(OutboxKind::sync, "dead", 11, 1, 5))));
    await(store->markDead(idOf("dead"), "x"));
    using Pair = std::pair<std::int64_t, AttemptKind>;
    // Sorted by attempt id although 9 was queued before 3. Attempt 5 is missing because its only
    // row is dead.
    EXPECT_EQ(await(store->pendingOutboxAttempts()),
              (std::vector<Pair>{{3, AttemptKind::pastpaper}, {9, AttemptKind::midterm}}));

    OutboxItem withId = item(OutboxKind::offscreen, "off.7.k1", std::nullopt, std::nullopt);
    withId.payload = Json{{"event_id", "e1"}};
    OutboxItem numeric = item(OutboxKind::offscreen, "off.7.k2", std::nullopt, std::nullopt);
    // An event id that is not a string cannot be used, so the item's key "off.7.k2" stands in for
    // it in the result below.
    numeric.payload = Json{{"event_id", 12}};
    for (const OutboxItem &i : {withId, item(OutboxKind::sync, "s", 11, 1), numeric})
        ASSERT_TRUE(await(store->enqueue(i)));
    // An item in flight still counts as unsent, both in the list and among the event ids.
    await(store->markInflight(idOf("off.7.k2")));
    EXPECT_EQ(await(store->unsentItems(7)).size(), 3u);
    EXPECT_EQ(await(store->unsentOffscreenEventIds(7)),
              (std::vector<std::string>{"e1", "off.7.k2"}));
}

// Reading has a side effect here: a row that cannot be turned into an item is marked dead with the
// reason in `last_error`, and the read goes on with the next one.
TEST_F(OutboxTest, AnUnreadableRowIsSetAsideAndTheOthersAreStillRead) {
    struct Case {
        const char *what;
        const char *statement; // damages the row of key "bad"
        const char *reason;    // what its last error then says
    };
    // The first case stores bytes that never went through the bridge. The second needs a payload
    // that opens but is not an object, and copies it from the "list" row. The last two put names
    // into the enum columns that no enum value has.
    const Case cases[] = {
        {"payload not sealed here", "UPDATE outbox SET payload = X'7B7D' WHERE idem_key = 'bad'",
         "unreadable outbox row: not sealed here"},
        {"payload not an object",
         "UPDATE outbox SET payload = (SELECT payload FROM outbox WHERE idem_key = 'list') "
         "WHERE idem_key = 'bad'",
         "unreadable outbox row: Expected a JSON object at $"},
        {"unknown lane", "UPDATE outbox SET lane = 'slow' WHERE idem_key = 'bad'",
         "unreadable outbox row: No enum value with that name"},
        {"unknown kind", "UPDATE outbox SET kind = 'ping' WHERE idem_key = 'bad'",
         "unreadable outbox row: No enum value with that name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        rawExecute("DELETE FROM outbox");
        // Belongs to attempt 99, so the donor row does not turn up in the reads of attempt 7.
        OutboxItem list = item(OutboxKind::sync, "list", 12, 1, 99);
        list.payload = Json::array({1});
        for (const OutboxItem &i :
             {item(OutboxKind::sync, "bad", 11, 1), item(OutboxKind::sync, "good", 13, 1), list})
            ASSERT_TRUE(await(store->enqueue(i)));
        {
            // The CHECK refuses an unknown name; a file written elsewhere may
            // still hold one, so the check is lifted on a connection of its own.
            auto connection = SqliteConnection::open(dbFile());
            connection->execute("PRAGMA ignore_check_constraints = ON");
            connection->execute(c.statement);
        }
        // Before, each of these reads threw for the whole attempt.
        const auto items = await(store->unsentItems(7));
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items.front().idemKey, "good");
        const auto rows = raw("SELECT state, last_error FROM outbox WHERE idem_key = 'bad'");
        EXPECT_EQ(rows.front().text("state"), "dead");
        // `rfind` from position 0 matches only at the start, so the message may go on after the
        // expected reason.
        EXPECT_EQ(rows.front().text("last_error").rfind(c.reason, 0), 0u)
            << rows.front().text("last_error");
    }
}

// The bad row has the lowest id in its lane, so without being set aside it would be picked on
// every call.
TEST_F(OutboxTest, AnUnreadableHeadNoLongerBlocksItsLane) {
    for (const OutboxItem &i :
         {item(OutboxKind::sync, "bad", 11, 1), item(OutboxKind::sync, "good", 13, 1),
          item(OutboxKind::offscreen, "off-bad", std::nullopt, std::nullopt)})
        ASSERT_TRUE(await(store->enqueue(i)));
    rawExecute("UPDATE outbox SET payload = X'00' WHERE idem_key IN ('bad', 'off-bad')");

    const auto head = await(store->nextPending(7, OutboxLane::exam));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->idemKey, "good");
    // The damaged item was the lane's only one, so once it is set aside nothing is left to return.
    EXPECT_EQ(await(store->nextPending(7, OutboxLane::urgent)), std::nullopt);
    EXPECT_EQ(await(store->unsentOffscreenEventIds(7)), std::vector<std::string>{});
    // The damaged rows stay in the table as dead and are not deleted.
    EXPECT_EQ(keys(), (std::vector<std::string>{"bad:dead", "good:pending", "off-bad:dead"}));
}

// With a shift of -3000, "waits" goes from 10000 to 7000, while "near" would fall from 500 to
// -2500 and stops at 0. "due" is already at 0 and stays there. "flight" is not pending and "other"
// belongs to attempt 8, so both keep 10000.
TEST_F(OutboxTest, ShiftingRetryTimesMovesOnlyTheAttemptsWaitingPendingRows) {
    for (const OutboxItem &i :
         {item(OutboxKind::sync, "due", 11, 1), item(OutboxKind::sync, "waits", 12, 1),
          item(OutboxKind::sync, "near", 13, 1), item(OutboxKind::sync, "flight", 14, 1),
          item(OutboxKind::sync, "other", 11, 1, 8)})
        ASSERT_TRUE(await(store->enqueue(i)));
    // Also sets "near" to 10000, so the next statement has to come after this one.
    rawExecute("UPDATE outbox SET next_at_ms = 10000 WHERE idem_key <> 'due'");
    rawExecute("UPDATE outbox SET next_at_ms = 500 WHERE idem_key = 'near'");
    await(store->markInflight(idOf("flight")));

    await(store->shiftRetryTimes(7, -3000));
    std::vector<std::string> nextAt;
    for (const SqlRow &row : raw("SELECT idem_key, next_at_ms FROM outbox ORDER BY id"))
        nextAt.push_back(row.text("idem_key") + "=" + std::to_string(row.integer("next_at_ms")));
    EXPECT_EQ(nextAt, (std::vector<std::string>{"due=0", "waits=7000", "near=0", "flight=10000",
                                                "other=10000"}));
}

} // namespace
} // namespace quorlan
