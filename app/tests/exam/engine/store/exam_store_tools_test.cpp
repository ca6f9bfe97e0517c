/*
 * Exercises the exam store's data beside the answers: annotations, notes, calculator state, view
 * state and the media index. The tests write through the store's asynchronous calls, block on each
 * with await, and compare what the matching read gives back. Where a read leaves a column out,
 * such as the dirty flag or the last use of a media file, raw SQL looks at the table itself.
 */
#include "exam_store_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

using test::await;
using test::ExamStoreTest;

TEST_F(ExamStoreTest, AnnotationsAreUpsertedPerQuestionAndContainer) {
    const Annotation mark{.start = 2, .end = 9, .color = HighlightColor::pink};
    const Annotation line{.start = 0,
                          .end = 4,
                          .kind = AnnotationKind::underline,
                          .underline = UnderlineStyle::dotted};
    await(store->writeAnnotations("mt-7", 101, AnnotationContainer::passage, {mark}, true));
    await(store->writeAnnotations("mt-7", 101, AnnotationContainer::choices, {line}, false));
    await(store->writeAnnotations("mt-7", 101, AnnotationContainer::passage, {mark, line}, false));
    // "7" and "mt-7" share question 101 and the passage container, so this write shows that rows
    // are kept apart by attempt reference. An empty list is stored as a row of its own and does
    // not delete one: the read for "7" gives one row without annotations, the read for "8" gives
    // none.
    await(store->writeAnnotations("7", 101, AnnotationContainer::passage, {}, true));

    auto rows = await(store->readAnnotations("mt-7"));
    // Sorting by container makes the comparison independent of the order in which the store
    // returns rows. It relies on passage having a smaller enumerator value than choices.
    std::sort(rows.begin(), rows.end(), [](const AnnotationRow &a, const AnnotationRow &b) {
        return a.container < b.container;
    });
    EXPECT_EQ(rows, (std::vector<AnnotationRow>{{101, AnnotationContainer::passage, {mark, line}},
                                                {101, AnnotationContainer::choices, {line}}}));
    // The rows read back carry no dirty flag, hence the SQL. The first passage write passed true
    // and the later one false, so 0 shows that the upsert replaces the flag together with the
    // list.
    EXPECT_EQ(raw("SELECT dirty FROM annotation WHERE attempt_ref = 'mt-7' AND "
                  "container = 'passage'")
                  .front()
                  .integer("dirty"),
              0);
    EXPECT_EQ(await(store->readAnnotations("7")),
              (std::vector<AnnotationRow>{{101, AnnotationContainer::passage, {}}}));
    EXPECT_TRUE(await(store->readAnnotations("8")).empty());
}

TEST_F(ExamStoreTest, AnAnnotationRowIsMarkedSentOnlyWhileItHoldsWhatWasSent) {
    const Annotation older{.start = 1, .end = 2};
    const Annotation newer{.start = 1, .end = 5};
    // Takes the first row found, so it may be called only after the write for attempt 7 has
    // created one.
    const auto dirty = [this] {
        return raw("SELECT dirty FROM annotation WHERE attempt_ref = '7'").front().integer("dirty");
    };
    await(store->writeAnnotations("7", 101, AnnotationContainer::passage, {newer}, true));
    // The stored mark ends at 5 and the one reported as sent ends at 2, as when the user edits
    // while a send is under way. Clearing the flag here would lose the newer edit.
    await(store->markAnnotationsSent("7", 101, AnnotationContainer::passage, {older}));
    EXPECT_EQ(dirty(), 1);
    // The content matches but the container does not, so the passage row has to stay dirty.
    await(store->markAnnotationsSent("7", 101, AnnotationContainer::question, {newer}));
    EXPECT_EQ(dirty(), 1);
    await(store->markAnnotationsSent("7", 101, AnnotationContainer::passage, {newer}));
    EXPECT_EQ(dirty(), 0);
    EXPECT_EQ(await(store->readAnnotations("7")),
              (std::vector<AnnotationRow>{{101, AnnotationContainer::passage, {newer}}}));
}

TEST_F(ExamStoreTest, NotesCalculatorAndViewStateAreAbsentUntilWritten) {
    // Unwritten notes read as an empty string, while the other two tools report absence with
    // nullopt.
    EXPECT_EQ(await(store->readNotes("7")), "");
    EXPECT_EQ(await(store->readDesmosState("7")), std::nullopt);
    EXPECT_EQ(await(store->readViewState("7")), std::nullopt);

    await(store->writeNotes("7", "first"));
    await(store->writeNotes("7", "second"));
    EXPECT_EQ(await(store->readNotes("7")), "second");

    const Json graph{{"expressions", Json::array({"y=x^2"})}, {"zoom", 1.5}};
    await(store->writeDesmosState("7", graph));
    EXPECT_EQ(await(store->readDesmosState("7")), graph);
    EXPECT_EQ(raw("SELECT state FROM desmos_state").front().text("state"), graph.dump());
    // Writing nullopt takes the saved state away again, so the next read looks as if nothing had
    // been written.
    await(store->writeDesmosState("7", std::nullopt));
    EXPECT_EQ(await(store->readDesmosState("7")), std::nullopt);

    await(store->writeViewState("7", 1.25, 0.5, true));
    await(store->writeViewState("7", 2, 0.4, false));
    // The fields of ViewState stand in the reverse order of the arguments of writeViewState: (2,
    // 0.4, false) reads back as {false, 0.4, 2.0}.
    EXPECT_EQ(await(store->readViewState("7")), (ViewState{false, 0.4, 2.0}));
}

TEST_F(ExamStoreTest, TheMediaIndexKeepsOneRowPerKey) {
    EXPECT_EQ(await(store->mediaRow("q1.png")), std::nullopt);
    const MediaRow first{"q1.png", (folder / "media" / "a").string(), 10, "image/png"};
    await(store->upsertMedia(first, 100));
    EXPECT_EQ(await(store->mediaRow("q1.png")), first);

    const MediaRow second{"q1.png", (folder / "media" / "b").string(), 20, "image/jpeg"};
    await(store->upsertMedia(second, 200));
    EXPECT_EQ(await(store->mediaRow("q1.png")), second);
    await(store->touchMedia("q1.png", 300));
    // Touching an unknown key must not create a row; the count of one row below would catch it.
    await(store->touchMedia("missing", 300));
    const auto rows = raw("SELECT last_used FROM media");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].integer("last_used"), 300);
}

} // namespace
} // namespace quorlan
