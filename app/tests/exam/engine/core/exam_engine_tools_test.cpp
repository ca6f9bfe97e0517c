/*
 * These tests cover the tools around the questions: annotations, view state, notes, calculator
 * state and media. Most changes are held in memory at once and written to the store behind that.
 * Annotations also go to the server: each container waits until it has been quiet for 2 seconds,
 * then queues one item, and its row stays dirty until the data it holds is the data that was sent.
 * The clock is moved by hand, so the waits are tested to the microsecond. The last tests check
 * what restoring brings back and what disposing ends.
 */
#include "core/store/sqlite_connection.h"
#include "exam_engine_fixture.h"

#include <chrono>

namespace quorlan::test {
namespace {

using namespace std::chrono_literals;
using Container = AnnotationContainer;

std::vector<Annotation> marks(std::int64_t start, std::int64_t end) {
    return {Annotation{.start = start, .end = end, .color = HighlightColor::yellow}};
}

// An annotation row as it lies in the file.
struct StoredAnnotation {
    std::vector<Annotation> data;
    // True while the row holds data the server is not known to have.
    bool dirty = false;

    bool operator==(const StoredAnnotation &) const = default;
};

class ExamEngineToolsTest : public ExamEngineTest {
protected:
    // Rows in flight are included, since they are unsent until the reply has been recorded.
    std::vector<OutboxItem> annotationItems() {
        std::vector<OutboxItem> items;
        for (auto &item : unsent()) {
            if (item.kind == OutboxKind::annotation)
                items.push_back(std::move(item));
        }
        return items;
    }

    static std::vector<Annotation> sentData(const OutboxItem &item) {
        return AnnotationWriteRequest::fromJson(JsonReader::of(item.payload)).data;
    }

    // Reads the file through a connection of its own, past the engine and its store, so the queued
    // writes must have finished first.
    StoredAnnotation storedRow(std::int64_t questionId, Container container) {
        await(engine->writesSettled());
        auto connection = SqliteConnection::open(folder / "exam-42.db");
        const auto rows = connection->select(
            "SELECT data, dirty FROM annotation WHERE attempt_ref = '7' AND target_id = ?1 AND "
            "container = ?2",
            {questionId, std::string(toWire(container))});
        // Without exactly one row the result is empty and clean, which fails a comparison with an
        // expected row that has marks.
        if (rows.size() != 1)
            return {};
        StoredAnnotation stored{.data = {}, .dirty = rows[0].integer("dirty") != 0};
        const Json data = parseJson(rows[0].text("data"));
        for (const Json &one : data)
            stored.data.push_back(Annotation::fromJson(JsonReader::of(one)));
        return stored;
    }

    // What the sender does around one send: the row in flight, then sent.
    void sendInFlight(const OutboxItem &item) { await(store->markInflight(item.id)); }
    void settleSent(const OutboxItem &item) {
        // The store comes first. The engine may queue a waiting change as soon as it hears of the
        // reply, and the store would refuse that row while the old one with the same key is in
        // flight.
        await(store->markSent(item, false, std::nullopt));
        engine->onItemSent(item, OutboxReply{true}, 1s, 2s);
        await(engine->writesSettled());
    }
};

// --- Annotations ------------------------------------------------------------------------

TEST_F(ExamEngineToolsTest, ChangesOfOneContainerWithin2SecondsQueueOneItem) {
    engine->setAnnotations(kChoice, Container::passage, marks(0, 4));
    time.advance(1s);
    engine->setAnnotations(kChoice, Container::passage, marks(0, 8));
    time.advance(1s);
    // Each change starts the wait again. The changes come at 0, 1 and 2 seconds, so the item is
    // due at 4 seconds and not at 2.
    engine->setAnnotations(kChoice, Container::passage, marks(2, 8));
    EXPECT_EQ(engine->annotationsFor(kChoice)[Container::passage], marks(2, 8)); // at once
    time.advance(2s - 1us);
    EXPECT_TRUE(annotationItems().empty());
    time.advance(1us);
    const auto items = annotationItems();
    ASSERT_EQ(items.size(), 1u);
    // Attempt, question and container make up the key. It has no seq, so later changes of the same
    // container share it.
    EXPECT_EQ(items[0].idemKey, "annot.7.101.passage");
    EXPECT_EQ(items[0].lane, OutboxLane::low);
    // Annotations are not part of the answer journal, so sending them must not acknowledge any of
    // its entries.
    EXPECT_FALSE(items[0].coversModule);
    const auto request = AnnotationWriteRequest::fromJson(JsonReader::of(items[0].payload));
    EXPECT_EQ(request.scope, "exam");
    EXPECT_EQ(request.ref, "7");
    EXPECT_EQ(request.targetId, kChoice);
    EXPECT_EQ(request.data, marks(2, 8));
    // Queued is not yet sent, so the row is still dirty.
    EXPECT_EQ(storedRow(kChoice, Container::passage), (StoredAnnotation{marks(2, 8), true}));
}

TEST_F(ExamEngineToolsTest, DifferentContainersQueueOneItemEach) {
    engine->setAnnotations(kChoice, Container::passage, marks(0, 4));
    engine->setAnnotations(kChoice, Container::choices, marks(1, 2));
    engine->setAnnotations(kLast, Container::passage, marks(3, 5));
    // Each pair of question and container has its own wait, so a change in one neither delays nor
    // replaces another.
    time.advance(2s);
    std::vector<std::string> keys;
    for (const auto &item : annotationItems())
        keys.push_back(item.idemKey);
    EXPECT_EQ(keys, (std::vector<std::string>{"annot.7.101.passage", "annot.7.101.choices",
                                              "annot.7.103.passage"}));
}

TEST_F(ExamEngineToolsTest, AChangeDuringASendGoesAfterIt) {
    engine->setAnnotations(kChoice, Container::passage, marks(0, 4));
    time.advance(2s);
    const auto first = annotationItems();
    ASSERT_EQ(first.size(), 1u);
    sendInFlight(first[0]);

    // The store refuses a second row of the key while the first is in
    // flight: the change waits instead of being dropped.
    engine->setAnnotations(kChoice, Container::passage, marks(0, 9));
    time.advance(2s);
    // The wait is over, but the one row here is still the first one, in flight.
    ASSERT_EQ(annotationItems().size(), 1u);

    // The older data that was sent does not mark the newer row sent.
    settleSent(first[0]);
    // The reply was for marks 0 to 4 while the row holds 0 to 9. Marking it clean would lose track
    // of the newer change.
    EXPECT_EQ(storedRow(kChoice, Container::passage), (StoredAnnotation{marks(0, 9), true}));
    const auto second = annotationItems();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(sentData(second[0]), marks(0, 9));
    // A new row that has not been sent, not the old one brought back.
    EXPECT_EQ(second[0].state, OutboxState::pending);

    // The row that equals what was sent is clean.
    sendInFlight(second[0]);
    settleSent(second[0]);
    EXPECT_EQ(storedRow(kChoice, Container::passage), (StoredAnnotation{marks(0, 9), false}));
    EXPECT_TRUE(annotationItems().empty());
}

TEST_F(ExamEngineToolsTest, AChangeDuringAFailedSendGoesAfterItToo) {
    engine->setAnnotations(kLast, Container::question, marks(0, 4));
    time.advance(2s);
    const auto first = annotationItems();
    ASSERT_EQ(first.size(), 1u);
    sendInFlight(first[0]);
    engine->setAnnotations(kLast, Container::question, marks(5, 6));
    time.advance(2s);
    await(store->markDead(first[0].id, "refused"));
    // A final failure frees the key just as a success does. Without that, the newer change would
    // wait for a reply that never comes.
    engine->onItemFailed(first[0], ApiError(422, ApiErrorBody{}), OutboxFailure::dead, 1s, 2s);
    const auto items = annotationItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(sentData(items[0]), marks(5, 6));
}

TEST_F(ExamEngineToolsTest, AChangeStillWaitingAtDisposeGoesToTheOutbox) {
    engine->setAnnotations(kChoice, Container::choices, marks(1, 3));
    // Only half of the wait has passed, so it is the dispose that queues the item.
    time.advance(1s);
    engine->dispose();
    // No timer may outlive the engine and fire into it.
    EXPECT_EQ(time.pendingTimers(), 0u);
    const auto items = annotationItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(sentData(items[0]), marks(1, 3));
}

TEST_F(ExamEngineToolsTest, AChangeBehindASendAtDisposeIsSentAfterIt) {
    engine->attachSender();
    engine->setAnnotations(kChoice, Container::passage, marks(0, 4));
    time.advance(2s);
    // The second change must come while the first write is really on its way, so the test waits
    // for the request to start.
    ASSERT_TRUE(runUntil([&] { return counted.inFlight() == 1; }, 1s));
    engine->setAnnotations(kChoice, Container::passage, marks(0, 7));
    engine->dispose();
    const auto sentEnd = [&] {
        const auto stored = api.storedAnnotations("7", kChoice, Container::passage);
        // Gives 0 until the server holds exactly one mark, so the wait below goes on instead of
        // failing on a missing entry.
        return stored && stored->size() == 1 ? stored->at(0).value("end", 0) : 0;
    };
    ASSERT_TRUE(runUntil([&] { return sentEnd() == 7; }, 2s));
    int writes = 0;
    for (const FixtureCall &made : api.calls())
        writes += made.name == "annotationWrite" ? 1 : 0;
    // One write for each change: the second was neither merged into the first nor sent twice.
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(annotationItems().empty());
}

TEST_F(ExamEngineToolsTest, ServerAnnotationsFillOnlyContainersWithoutLocalOnes) {
    engine->setAnnotations(kChoice, Container::passage, marks(0, 4));
    // The server has both containers, but passage was already changed here, so only question is
    // filled in.
    engine->restoreAnnotations(
        {{kChoice, Container::passage, marks(9, 9)}, {kChoice, Container::question, marks(1, 2)}});
    const auto held = engine->annotationsFor(kChoice);
    EXPECT_EQ(held.at(Container::passage), marks(0, 4));
    EXPECT_EQ(held.at(Container::question), marks(1, 2));
    // These marks came from the server, so there is nothing to send and the row starts clean.
    EXPECT_EQ(storedRow(kChoice, Container::question), (StoredAnnotation{marks(1, 2), false}));
    EXPECT_EQ(storedRow(kChoice, Container::passage), (StoredAnnotation{marks(0, 4), true}));
}

// --- View state -------------------------------------------------------------------------

struct ViewCase {
    const char *name;
    bool zoom; // else split
    double value;
    // The value expected after rounding and clamping, both in the engine and in the store.
    double stored;
    // Whether the call counts as a change, which decides both the notification and the write.
    bool changed;
};

void PrintTo(const ViewCase &c, std::ostream *out) {
    *out << c.name;
}

class ViewStateTest : public ExamEngineToolsTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewStateTest, ClampsAndStoresTheValue) {
    const auto &c = GetParam();
    const int before = changes;
    if (c.zoom)
        engine->setZoom(c.value);
    else
        engine->setSplit(c.value);
    EXPECT_DOUBLE_EQ(c.zoom ? engine->zoom() : engine->split(), c.stored);
    EXPECT_EQ(changes, before + (c.changed ? 1 : 0));
    await(engine->writesSettled());
    const auto view = await(store->readViewState("7"));
    // The attempt starts without a view row, so a call that changes nothing must leave it without
    // one.
    ASSERT_EQ(view.has_value(), c.changed);
    if (view) {
        EXPECT_DOUBLE_EQ(c.zoom ? view->zoom : view->split, c.stored);
    }
}

// Zoom is rounded to a tenth and kept within 0.8 and 1.6; split is kept within 0.25 and 0.75. So
// 1.26 becomes 1.3 and 0.5 becomes 0.8. The value compared is the rounded one: 1.04 becomes 1.0,
// the zoom a fresh engine has, and counts as unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, ViewStateTest,
                         ::testing::Values(ViewCase{"zoomDownToATenth", true, 1.64, 1.6, true},
                                           ViewCase{"zoomUpToATenth", true, 1.26, 1.3, true},
                                           ViewCase{"zoomHalfAwayFromZero", true, 1.25, 1.3, true},
                                           ViewCase{"zoomBelowTheLeast", true, 0.5, 0.8, true},
                                           ViewCase{"zoomAboveTheMost", true, 3.0, 1.6, true},
                                           ViewCase{"zoomUnchanged", true, 1.04, 1.0, false},
                                           ViewCase{"splitInside", false, 0.6, 0.6, true},
                                           ViewCase{"splitBelow", false, 0.1, 0.25, true},
                                           ViewCase{"splitAbove", false, 0.9, 0.75, true},
                                           ViewCase{"splitUnchanged", false, 0.5, 0.5, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ExamEngineToolsTest, ToolsStateComesBackForTheAttempt) {
    engine->setZoom(1.3);
    engine->setSplit(0.4);
    engine->toggleHighlighter();
    engine->setNotes("x = 3");
    const int before = changes;
    engine->saveDesmosState(Json{{"expressions", Json::array({"y=x"})}});
    EXPECT_EQ(changes, before); // the calculator already shows it
    engine->setAnnotations(kLast, Container::choices, marks(2, 3));
    // The second engine reads from the same store, so the first one's writes have to be there
    // already.
    await(engine->writesSettled());

    TestEngine reopened(deps(), ExamKind::pastpaper, "Ada");
    // The attempt has to be known before the restore, because the stored tools belong to an
    // attempt.
    reopened.adoptAttempt(kAttempt, {kModule}, std::nullopt);
    await(reopened.restoreTools());
    EXPECT_DOUBLE_EQ(reopened.zoom(), 1.3);
    EXPECT_DOUBLE_EQ(reopened.split(), 0.4);
    EXPECT_TRUE(reopened.highlighterOn());
    EXPECT_EQ(reopened.notesText(), "x = 3");
    EXPECT_EQ(reopened.desmosState(), (Json{{"expressions", Json::array({"y=x"})}}));
    EXPECT_EQ(reopened.annotationsFor(kLast).at(Container::choices), marks(2, 3));

    // No calculator state removes the stored one.
    engine->saveDesmosState(std::nullopt);
    await(engine->writesSettled());
    // The second engine still holds the calculator state from its first restore. A restore that
    // finds none must remove it, not keep it.
    await(reopened.restoreTools());
    EXPECT_FALSE(reopened.desmosState());
    reopened.dispose();
}

TEST_F(ExamEngineToolsTest, AFreshAttemptHasTheDefaultTools) {
    TestEngine fresh(deps(), ExamKind::midterm, "Ada");
    // The store has no tools for attempt 8, so the defaults must stay as they are.
    fresh.adoptAttempt(8, {kModule}, std::nullopt);
    await(fresh.restoreTools());
    EXPECT_DOUBLE_EQ(fresh.zoom(), 1.0);
    EXPECT_DOUBLE_EQ(fresh.split(), 0.5);
    EXPECT_FALSE(fresh.highlighterOn());
    EXPECT_EQ(fresh.notesText(), "");
    EXPECT_FALSE(fresh.desmosState());
    fresh.dispose();
}

// --- Media and dispose --------------------------------------------------------------------

TEST_F(ExamEngineToolsTest, MediaComesFromTheKindsStore) {
    await(engine->media.put("img-1", QByteArray("png")));
    const auto blob = await(engine->mediaFor("img-1"));
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->bytes, QByteArray("png"));
    // A key the store does not have gives an empty result, not an error.
    EXPECT_FALSE(await(engine->mediaFor("img-2")));
}

TEST_F(ExamEngineToolsTest, DisposeEndsEveryWaitAndTellsNothingMore) {
    engine->attachSender();
    auto report = observe(engine->reportQuestion(ReportCategory::other, "odd", kChoice));
    EXPECT_FALSE(report->isSettled());
    engine->dispose();
    // The wait ends within dispose itself, with no event loop run in between, so a caller is not
    // left waiting on a disposed engine.
    ASSERT_TRUE(report->isSettled()); // completed with nothing: queued
    EXPECT_EQ(report->outcome().get(), ReportOutcome::queued);
    // The sender can outlive the engine's use of it and must not keep calling a disposed listener.
    EXPECT_EQ(engine->sender()->listener(), nullptr);

    const int changesBefore = changes;
    const std::size_t noticesBefore = notices.size();
    engine->setZoom(1.5);
    engine->onItemFailed(OutboxItem{}, NetworkError("down"), OutboxFailure::network, 1s, 2s);
    engine->refreshPending();
    // The condition is never true, so this simply runs events for 200 ms and gives late callbacks
    // time to show up.
    runUntil([] { return false; }, 200ms);
    EXPECT_EQ(changes, changesBefore);
    EXPECT_EQ(notices.size(), noticesBefore);
    EXPECT_EQ(problems, 0);
    // The network failure above would have turned a live engine offline; a disposed one ignores
    // it.
    EXPECT_TRUE(engine->isOnline());
}

} // namespace
} // namespace quorlan::test
