/*
 * Checks how the home screen reply is read and which texts its rows derive for display. One
 * realistic reply, kHome, serves the round trip, the error paths and the midterm row test, while
 * the label rules are tested on small tables of hand-built rows. Tests that need a different reply
 * or row change their own copy, so the shared text stays as it is. Derived labels are compared as
 * exact text.
 */
#include "core/models/home_response.h"
#include "core/models/paper_subject.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

using test::expectRoundTrip;
using test::readError;

// The rows are chosen to differ: a running midterm without a certificate and a completed one with
// null times, then a past paper in progress and a reopened one. Both past papers have an empty
// title, so their display titles must be derived.
constexpr const char *kHome = R"({
  "schema": 1,
  "server_now": "2026-10-11T09:00:00.000Z",
  "student": {"id": 4411, "first_name": "Lena", "last_name": "Okafor"},
  "app": {"latest_version": "0.3.2", "minimum_version": "0.3.0",
          "update_url": "https://downloads.example/quorlan/setup.exe", "update": "none",
          "message": ""},
  "midterms": [
    {
      "midterm_id": 77, "title": "Autumn Midterm", "subject": "MATH",
      "scoring_scale": "SCALE_800", "score_ceiling": 800, "duration_minutes": 70,
      "question_count": 44, "flavor": "CLASSROOM", "attempt_id": 5521,
      "state": "MODULE_1_ACTIVE", "submitted": false, "resit_open": false, "is_open": true,
      "is_before_start": false, "awaiting_code": false,
      "available_at": "2026-10-11T08:00:00.000Z", "deadline": "2026-10-11T12:00:00.000Z",
      "results_visible": false, "score": null, "certificate": null, "requires_code": true
    },
    {
      "midterm_id": 61, "title": "Spring Midterm", "subject": "READING_WRITING",
      "scoring_scale": "SCALE_100", "score_ceiling": 100, "duration_minutes": 64,
      "question_count": 54, "flavor": "STANDALONE", "attempt_id": 4010, "state": "COMPLETED",
      "submitted": true, "resit_open": false, "is_open": false, "is_before_start": false,
      "awaiting_code": false, "available_at": null, "deadline": null, "results_visible": true,
      "score": 88,
      "certificate": {"available": true, "code": "QX-88-4010", "download_url": "/certificates/QX-88-4010",
                      "rank": 3, "cohort_size": 41},
      "requires_code": false
    }
  ],
  "pastpapers": [
    {
      "id": 12, "title": "", "practice_date": "2025-10-04", "subject": "MATH", "label": "A",
      "form_type": "US", "collection_name": "October 2025 US A",
      "modules": [{"order": 1, "time_limit_minutes": 35, "question_count": 22},
                  {"order": 2, "time_limit_minutes": 35, "question_count": 22}],
      "state": {"status": "progress", "open_attempt_id": 9124, "open_state": "MODULE_1_ACTIVE",
                "last_attempt_id": 8800, "last_score": 640,
                "last_completed_at": "2026-09-30T17:45:12.345Z", "sittings": 2,
                "reopened": null},
      "history": [{"attempt_id": 8800, "score": 640, "completed_at": "2026-09-30T17:45:12.345Z"},
                  {"attempt_id": 8100, "score": null, "completed_at": null}]
    },
    {
      "id": 14, "title": "", "practice_date": null, "subject": "READING_WRITING", "label": "AB",
      "form_type": "INTERNATIONAL", "collection_name": "August 2025 International B",
      "modules": [],
      "state": {"status": "reopened", "open_attempt_id": null, "open_state": null,
                "last_attempt_id": 8500, "last_score": 560, "last_completed_at": null,
                "sittings": 1,
                "reopened": {"assignment_id": 31, "assignment_title": "Redo before finals",
                             "classroom_name": "11B", "set_at": "2026-10-01T08:00:00.000Z",
                             "due_at": null}},
      "history": []
    }
  ]
})";

TEST(HomeResponse, RealisticReplyRoundTrips) {
    const auto home = expectRoundTrip<HomeResponse>(kHome);
    EXPECT_EQ(home.student.fullName(), "Lena Okafor");
    EXPECT_EQ(home.app.update, AppUpdate::none);
    // The size is asserted, which ends the test on a mismatch, because the next line indexes the
    // second row.
    ASSERT_EQ(home.midterms.size(), 2u);
    EXPECT_EQ(home.midterms[1].certificate->rank, 3);
    EXPECT_EQ(home.pastpapers[0].state.status, PastpaperStatus::progress);
    EXPECT_EQ(home.pastpapers[1].state.reopened->classroomName, "11B");
    // The label "AB" is not a single letter, so the form letter comes from the end of the
    // collection name, "August 2025 International B".
    EXPECT_EQ(home.pastpapers[1].displayTitle(), "International Form B");
}

TEST(HomeResponse, FailuresNameTheirPath) {
    Json document = parseJson(kHome);
    document["pastpapers"][1]["state"].erase("sittings");
    EXPECT_EQ(readError<HomeResponse>(document.dump()),
              "Missing required key $.pastpapers[1].state.sittings");
    // Parsed afresh so that the key erased above is back; otherwise two faults would compete and
    // the reported one would depend on reading order.
    document = parseJson(kHome);
    document["app"]["update"] = "later";
    EXPECT_EQ(
        readError<HomeResponse>(document.dump()),
        R"(Unknown value "later" at $.app.update (expected one of none, available, required))");
    // The accepted wire name is "new", so the longer "newPaper" must be refused.
    document = parseJson(kHome);
    document["pastpapers"][0]["state"]["status"] = "newPaper";
    EXPECT_EQ(readError<HomeResponse>(document.dump()),
              R"(Unknown value "newPaper" at $.pastpapers[0].state.status )"
              R"((expected one of new, progress, reopened, completed))");
}

TEST(Student, FullNameLeavesOutEmptyParts) {
    struct Case {
        const char *first;
        const char *last;
        const char *full;
    };
    // Only a truly empty part is left out along with the joining space. A part holding one blank
    // counts as text and is kept untrimmed, as the last case shows.
    for (const Case &c : {Case{"Lena", "Okafor", "Lena Okafor"}, Case{"Lena", "", "Lena"},
                          Case{"", "Okafor", "Okafor"}, Case{"", "", ""}, Case{" ", "", " "}}) {
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of macro arguments.
        EXPECT_EQ((Student{.id = 1, .firstName = c.first, .lastName = c.last}.fullName()), c.full);
    }
}

TEST(PastpaperRow, TitlesFromRegionLabelAndCollection) {
    struct Case {
        const char *title;
        const char *formType;
        const char *label;
        const char *collection;
        const char *formLetter;
        const char *displayTitle;
    };
    // A title that is not blank wins after trimming, and the last row shows that no-break and
    // ideographic spaces are trimmed too. Otherwise the region is "US" for exactly that form type
    // and "International" for the others here, lower-case "us" included. The letter is the
    // trimmed, upper-cased label if that is a single letter, else a single letter ending the
    // collection name: " b " gives "B", and "October 2025 US c" gives "C". With neither, as for
    // label "1", the "Form" part is dropped.
    const Case cases[] = {
        {"", "US", "A", "", "A", "US Form A"},
        {"", "INTERNATIONAL", "B", "", "B", "International Form B"},
        {"", "INTERNATIONAL", " b ", "", "B", "International Form B"},
        {"", "INTERNATIONAL", "AB", "August 2025 International B", "B", "International Form B"},
        {"", "INTERNATIONAL", "AB", "August 2025 International", "", "International"},
        {"", "US", "", "  October 2025 US c  ", "C", "US Form C"},
        {"", "US", "1", "", "", "US"},
        {"", "us", "A", "", "A", "International Form A"},
        {"   ", "US", "A", "", "A", "US Form A"},
        {"  June Paper \t", "US", "A", "", "A", "June Paper"},
        {"\u00a0Paper\u3000", "US", "", "", "", "Paper"},
    };
    for (const Case &c : cases) {
        // Designated initializers must follow the order in which the members are declared, so
        // label stands before formType here although Case has them the other way round.
        const PastpaperRow row{.title = c.title,
                               .label = c.label,
                               .formType = c.formType,
                               .collectionName = c.collection};
        EXPECT_EQ(row.formLetter(), c.formLetter) << c.label << "|" << c.collection;
        EXPECT_EQ(row.displayTitle(), c.displayTitle) << c.title;
    }
}

TEST(MidtermRow, ActionMetaAndStatus) {
    const auto home = test::read<HomeResponse>(kHome);
    // A copy, changed step by step below; each check depends on the edits made before it.
    MidtermRow row = home.midterms[0];
    EXPECT_TRUE(row.started());
    EXPECT_EQ(row.actionLabel(), "Resume");
    EXPECT_EQ(row.metaLine(), "Mathematics · 70 min · 44 questions");
    // An open re-sit takes precedence over the running attempt, whose state is still
    // MODULE_1_ACTIVE.
    row.resitOpen = true;
    EXPECT_EQ(row.actionLabel(), "Start re-sit");
    // Cleared again, since the re-sit label would otherwise hide the effect of the state.
    row.resitOpen = false;
    row.state = "NOT_STARTED";
    EXPECT_EQ(row.actionLabel(), "Start");
    // A question count of zero drops that part of the line together with its separator.
    row.questionCount = 0;
    row.subject = "READING_WRITING";
    EXPECT_EQ(row.metaLine(), "Reading & Writing · 70 min");
}

TEST(MidtermRow, StatusLabelByCardKind) {
    struct Case {
        MidtermCardKind kind;
        bool awaitingCode;
        bool resitOpen;
        bool started;
        const char *label;
    };
    // The first two rows set flags that must have no effect: a past or missed card keeps its label
    // whatever they say. A scheduled card looks at awaitingCode, and an available one puts an open
    // re-sit before a started attempt.
    const Case cases[] = {
        {MidtermCardKind::past, true, true, true, "Completed"},
        {MidtermCardKind::missed, false, true, false, "Missed"},
        {MidtermCardKind::scheduled, true, false, false, "Not started"},
        {MidtermCardKind::scheduled, false, true, true, "Scheduled"},
        {MidtermCardKind::available, false, true, true, "Re-sit available"},
        {MidtermCardKind::available, false, false, true, "In progress"},
        {MidtermCardKind::available, false, false, false, "Available"},
    };
    for (const Case &c : cases) {
        // The state is the same in each row and only the attempt id varies, so the "Available" row
        // also shows that an active state without an attempt does not count as started.
        const MidtermRow row{.attemptId = c.started ? std::optional<std::int64_t>(5) : std::nullopt,
                             .state = "MODULE_1_ACTIVE",
                             .resitOpen = c.resitOpen,
                             .awaitingCode = c.awaitingCode};
        EXPECT_EQ(row.statusLabel(c.kind), c.label);
    }
}

TEST(PaperSubject, Labels) {
    struct Case {
        const char *subject;
        const char *label;
    };
    // Matching ignores case and accepts part of the text. "math_reading" fits both subjects and
    // shows that reading is tried first; a subject that fits neither is returned unchanged, as is
    // an empty one.
    const Case cases[] = {
        {"READING_WRITING", "Reading & Writing"},
        {"Reading and Writing", "Reading & Writing"},
        {"MATH", "Mathematics"},
        {"Applied Mathematics", "Mathematics"},
        {"math_reading", "Reading & Writing"},
        {"SCIENCE", "SCIENCE"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(paperSubjectLabel(c.subject), c.label) << c.subject;
}

} // namespace
} // namespace quorlan
