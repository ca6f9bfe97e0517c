/*
 * Pins down the text and status rules that the library view builds on: subject labels and ranks,
 * date labels and years, search normalisation, and the status a card shows. Most tests walk a
 * table of inputs and expected results, with SCOPED_TRACE naming the row that failed while EXPECT
 * lets the remaining rows run. Where a function needs a whole row, paper() supplies it from the
 * few fields under test.
 */
#include "core/models/paper_subject.h"
#include "features/library/library_view.h"
#include "features/library/paper_date.h"
#include "features/library/paper_search.h"
#include "paper_fixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace quorlan {
namespace {

using test::paper;

// Subjects are recognised by a part of the text: "Evidence-based Reading" and "Advanced MATHS" get
// the same labels as the plain codes. An empty subject has an empty label but still the short
// label Math.
TEST(PaperSubjectTest, LabelsShortLabelsAndRanks) {
    struct Case {
        const char *subject;
        const char *label;
        const char *shortLabel;
        int rank;
    };
    const Case cases[] = {
        {"READING_WRITING", "Reading & Writing", "R&W", 0},
        {"Evidence-based Reading", "Reading & Writing", "R&W", 0},
        {"MATH", "Mathematics", "Math", 1},
        {"Advanced MATHS", "Mathematics", "Math", 1},
        // An unknown subject is shown as it is and ranks and counts as Math.
        {"PHYSICS", "PHYSICS", "Math", 1},
        {"", "", "Math", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subject);
        EXPECT_EQ(paperSubjectLabel(c.subject), c.label);
        EXPECT_EQ(subjectShortLabel(c.subject), c.shortLabel);
        EXPECT_EQ(subjectRank(paper({.subject = c.subject})), c.rank);
    }
}

TEST(PaperDateTest, LabelsAndYears) {
    struct Case {
        std::optional<std::string> date;
        const char *label;
        std::optional<std::string> year;
    };
    // Traced carries: 2024-13-40 becomes January 2025, whose day 40 is 9 February; 2024-00-00
    // becomes December 2023, whose day 0 is 30 November; 30 February 2024 is 1 March, as that
    // month has 29 days. A time suffix does not move the date. "20241-0-05" has the usual ten
    // characters, but its dashes are misplaced.
    const Case cases[] = {
        {std::nullopt, "Undated", std::nullopt},
        {"", "Undated", std::nullopt},
        {"2024-10-05", "October 2024", "2024"},
        {"2024-01-31T23:59:59Z", "January 2024", "2024"},
        // Calendar carry: month 13 is January of the next year, day 40 runs
        // into February; month and day 0 step back.
        {"2024-13-40", "February 2025", "2025"},
        {"2024-00-00", "November 2023", "2023"},
        {"2024-02-30", "March 2024", "2024"},
        // Anything else keeps its raw text and has no year.
        {"2024-10", "2024-10", std::nullopt},
        {"2024/10/05", "2024/10/05", std::nullopt},
        {"Spring 2024", "Spring 2024", std::nullopt},
        {"20241-0-05", "20241-0-05", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.value_or("(none)"));
        EXPECT_EQ(paperDateLabel(c.date), c.label);
        EXPECT_EQ(paperYear(c.date), c.year);
        // A date parses exactly when it has a year; the label cannot tell, since unparsed text is
        // also shown.
        EXPECT_EQ(parsePaperDate(c.date).has_value(), c.year.has_value());
    }
}

TEST(PaperSearchTest, NormalisesCaseAccentsApostrophesAndBlanks) {
    struct Case {
        const char *text;
        const char *normalised;
    };
    // Runs of blanks shrink to one but are not trimmed here, so " resume " keeps a blank at each
    // end. One letter may become two, as Æ and ß do.
    const Case cases[] = {
        {"  Résumé ", " resume "},
        {"Crème BRÛLÉE", "creme brulee"},
        {"ÆSIR Œuvre Straße", "aesir oeuvre strasse"},
        {"ŁÓDŹ Şişli Țară Ğ", "lodz sisli tara g"},
        // Combining marks after a plain letter go too.
        {"e\u0301te\u0300", "ete"},
        {"O'Brien’s `quote` ʻokina", "obriens quote okina"},
        {"a\t\n\u00A0\u2003b\r\nc", "a b c"},
        // Letters outside the table stay as they are, lower-cased.
        {"ΣΟΦΙΑ 数学", "σοφια 数学"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(normalizeSearch(c.text), c.normalised);
    }
}

// Trimming belongs to the key alone. A lone apostrophe yields an empty key, which as a query
// matches every paper.
TEST(PaperSearchTest, KeyIsTrimmedBeforeNormalising) {
    EXPECT_EQ(searchKey("  Résumé "), "resume");
    EXPECT_EQ(searchKey("'"), "");
    EXPECT_EQ(searchKey(" us  form\tA "), "us form a");
}

TEST(PaperSearchTest, SearchTextHoldsTitleDateFormRegionAndSubjects) {
    // Without a title, the text opens with one made from region and label, "us form a", then the
    // date label. Label, form type, region, both subject names and the date label again follow.
    EXPECT_EQ(
        searchTextOf(paper({.date = "2024-10-05", .subject = "READING_WRITING", .label = "A"})),
        "us form a october 2024 a us us reading & writing r&w october 2024");
    // A given title replaces the made-up one, and the missing label leaves no double blank.
    EXPECT_EQ(searchTextOf(
                  paper({.subject = "MATH", .formType = "INTERNATIONAL", .title = " Café Drill "})),
              "cafe drill undated international international mathematics math undated");
}

TEST(PastpaperCardStateTest, NormalisesStatusesThatPointAtNoAttempt) {
    using S = PastpaperStatus;
    struct Case {
        S status;
        std::optional<std::int64_t> openAttempt;
        std::optional<std::int64_t> lastAttempt;
        S shown;
        bool keepsReopened;
    };
    // Progress needs an open attempt: without one it falls back to completed if a last attempt
    // exists, else to new. Reopened needs a last attempt, or it becomes new.
    const Case cases[] = {
        {S::newPaper, std::nullopt, std::nullopt, S::newPaper, false},
        {S::reopened, std::nullopt, 40, S::reopened, true},
        {S::reopened, std::nullopt, std::nullopt, S::newPaper, false},
        {S::progress, 41, std::nullopt, S::progress, false},
        {S::progress, std::nullopt, 40, S::completed, false},
        {S::progress, std::nullopt, std::nullopt, S::newPaper, false},
        {S::completed, std::nullopt, 40, S::completed, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.status << " open " << c.openAttempt.has_value()
                                          << " last " << c.lastAttempt.has_value());
        PastpaperRow row = paper({.id = 9,
                                  .status = c.status,
                                  .openAttempt = c.openAttempt,
                                  .lastAttempt = c.lastAttempt});
        // Reopened information on any row: the card keeps it only while reopened.
        row.state.reopened = ReopenedInfo{.assignmentTitle = "Retake"};
        const auto card = PastpaperCardState::of(row);
        EXPECT_EQ(card.status, c.shown);
        EXPECT_EQ(card.reopened.has_value(), c.keepsReopened);
        // Normalising changes the status and the reopened information but passes results through:
        // with last attempt 40, paper 9 keeps score 1209 and one sitting.
        EXPECT_EQ(card.lastAttemptId, row.state.lastAttemptId);
        EXPECT_EQ(card.lastScore, row.state.lastScore);
        EXPECT_EQ(card.sittings, row.state.sittings);
    }
}

} // namespace
} // namespace quorlan
