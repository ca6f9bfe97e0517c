/*
 * Turns short paper descriptions into the rows that the library tests feed to grouping, filtering,
 * search and card state. A test sets just the PaperSpec fields it cares about, paper() expands
 * them into a PastpaperRow, and samplePapers() takes the same path to build a fixed library of
 * eight. Both functions build new values on each call, so a test may change its rows without
 * affecting another.
 */
#pragma once

#include "core/models/home_response.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlan::test {

// What a test says about one paper; the rest of the row is filled in.
struct PaperSpec {
    // Designated initialisers must name fields in declaration order, so moving a field can stop
    // calls such as paper({.id = 1, .date = "2024-10-05", .label = "A"}) from compiling.
    std::int64_t id = 0;
    std::optional<std::string> date{};
    std::string subject = "MATH";
    std::string formType = "US";
    std::string collection{};
    std::string label{};
    std::string title{};
    PastpaperStatus status = PastpaperStatus::newPaper;
    std::optional<std::int64_t> openAttempt{};
    std::optional<std::int64_t> lastAttempt{};
};

inline PastpaperRow paper(const PaperSpec &spec) {
    PastpaperRow row;
    row.id = spec.id;
    row.title = spec.title;
    row.practiceDate = spec.date;
    row.subject = spec.subject;
    row.label = spec.label;
    row.formType = spec.formType;
    row.collectionName = spec.collection;
    row.state.status = spec.status;
    row.state.openAttemptId = spec.openAttempt;
    row.state.lastAttemptId = spec.lastAttempt;
    // A last attempt brings a result with it. The score is derived from the id so that papers
    // differ: paper 1 gets 1201 and paper 8 gets 1208. Without a last attempt, score and sittings
    // keep the row's defaults.
    if (spec.lastAttempt) {
        row.state.lastScore = 1200 + spec.id;
        row.state.sittings = 1;
    }
    // Depends on the status alone, so paper 6, reopened with no last attempt, still carries this
    // information.
    if (spec.status == PastpaperStatus::reopened)
        row.state.reopened =
            ReopenedInfo{.assignmentId = 77, .assignmentTitle = "Retake before finals"};
    return row;
}

// A small library as the backend sends it: two regions, three years, one
// paper per odd case (a month-only date, a carried date, no date, an
// unknown subject, a lower-case form type), every status.
inline std::vector<PastpaperRow> samplePapers() {
    using S = PastpaperStatus;
    // Not in display order: 5 stands before 4 although they share month and collection, so it
    // takes the subject rank to put 4 first. Paper 8 is the sole source of the year 2025, through
    // its carried date.
    return {
        paper({.id = 1,
               .date = "2024-10-05",
               .subject = "READING_WRITING",
               .collection = "October 2024 US Form A",
               .label = "A",
               .status = S::completed,
               .lastAttempt = 501}),
        paper({.id = 2,
               .date = "2024-10-19",
               .subject = "MATH",
               .collection = "October 2024 US Form A",
               .label = "A",
               .status = S::progress,
               .openAttempt = 602}),
        paper({.id = 3,
               .date = "2024-10-05",
               .subject = "MATH",
               .formType = "INTERNATIONAL",
               .collection = "october 2024 international form b",
               .label = "B"}),
        paper({.id = 5,
               .date = "2023-06-03",
               .subject = "PHYSICS",
               .formType = "us",
               .collection = "June 2023 International Form C",
               .label = "C",
               .status = S::progress,
               .lastAttempt = 705}),
        paper({.id = 4,
               .date = "2023-06-03",
               .subject = "READING_WRITING",
               .formType = "INTERNATIONAL",
               .collection = "June 2023 International Form C",
               .label = "C",
               .status = S::reopened,
               .lastAttempt = 703}),
        paper({.id = 6,
               .date = "2024-10",
               .subject = "MATH",
               .collection = "Loose Papers",
               .label = "E",
               .status = S::reopened}),
        paper({.id = 7,
               .subject = "READING_WRITING",
               .collection = "Extra Practice",
               .title = "  Résumé Drill ",
               .status = S::progress}),
        paper({.id = 8,
               .date = "2024-13-40",
               .subject = "MATH",
               .formType = "INTERNATIONAL",
               .collection = "Carry Collection",
               .label = "F",
               .status = S::completed,
               .lastAttempt = 801}),
    };
}

} // namespace quorlan::test
