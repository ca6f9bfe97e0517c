/*
 * Holds the home reply as plain value records that convert from and to wire JSON. Each record's
 * fields tuple pairs wire keys with members, fromJson hands a reader to readRecord, and toJson
 * goes the other way through writeRecord. The records nest, with HomeResponse at the top and the
 * midterm and paper rows holding their own parts. They are declared from the inside out, since a
 * type must be complete before another record holds it by value. Small const methods on the
 * student and the rows derive display texts from the stored members.
 */
#pragma once

#include "core/models/midterm_card_kind.h"
#include "core/models/wire_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {

enum class AppUpdate { none, available, required };
// The specialization must be seen before any code that would instantiate the general template for
// this enum, so it stands ahead of the records that use it.
template <> struct WireEnum<AppUpdate> {
    static constexpr std::string_view typeName = "AppUpdate";
    // Each entry is the enumerator and two texts. They agree throughout this enum, but not in
    // PastpaperStatus.
    static constexpr EnumMember<AppUpdate> members[] = {
        {AppUpdate::none, "none", "none"},
        {AppUpdate::available, "available", "available"},
        {AppUpdate::required, "required", "required"},
    };
};

// The student's progress on one practice test.
enum class PastpaperStatus { newPaper, progress, reopened, completed };
template <> struct WireEnum<PastpaperStatus> {
    static constexpr std::string_view typeName = "PastpaperStatus";
    // "new" is a C++ keyword and cannot name an enumerator, so the first entry has "newPaper"
    // beside "new". The other three repeat one word.
    static constexpr EnumMember<PastpaperStatus> members[] = {
        {PastpaperStatus::newPaper, "newPaper", "new"},
        {PastpaperStatus::progress, "progress", "progress"},
        {PastpaperStatus::reopened, "reopened", "reopened"},
        {PastpaperStatus::completed, "completed", "completed"},
    };
};

struct Student {
    std::int64_t id = 0;
    std::string firstName{};
    std::string lastName{};

    // The names that are not empty, joined by one blank; nothing is trimmed.
    std::string fullName() const;

    // The tuple has to stand below the members it names, because an initializer in the class body
    // sees only what is declared above it. The same holds for the other records here. Keys are
    // spelled apart from the members, so renaming firstName in C++ need not touch "first_name".
    static constexpr auto fields = std::tuple{
        field("id", &Student::id),
        field("first_name", &Student::firstName),
        field("last_name", &Student::lastName),
    };
    // A JsonReader can only be made on a JSON object, so a null or a list in this place is refused
    // before a record is read from it.
    static Student fromJson(const JsonReader &r) { return readRecord<Student>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Version and update policy for this application.
struct AppPolicy {
    // Optional, so that no version at all stays distinct from an empty text. updateUrl and message
    // make no such distinction and start out empty.
    std::optional<std::string> latestVersion{};
    std::optional<std::string> minimumVersion{};
    std::string updateUrl{};
    // Held beside the two versions and not worked out from them; no code here compares versions.
    AppUpdate update = AppUpdate::none;
    std::string message{};

    static constexpr auto fields = std::tuple{
        field("latest_version", &AppPolicy::latestVersion),
        field("minimum_version", &AppPolicy::minimumVersion),
        field("update_url", &AppPolicy::updateUrl),
        field("update", &AppPolicy::update),
        field("message", &AppPolicy::message),
    };
    static AppPolicy fromJson(const JsonReader &r) { return readRecord<AppPolicy>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

struct PastpaperModuleMeta {
    // No code here sorts the modules of a PastpaperRow by this number, so a module's index in the
    // vector does not prove its order.
    std::int64_t order = 0; // from 1
    std::int64_t timeLimitMinutes = 0;
    std::int64_t questionCount = 0;

    static constexpr auto fields = std::tuple{
        field("order", &PastpaperModuleMeta::order),
        field("time_limit_minutes", &PastpaperModuleMeta::timeLimitMinutes),
        field("question_count", &PastpaperModuleMeta::questionCount),
    };
    static PastpaperModuleMeta fromJson(const JsonReader &r) {
        return readRecord<PastpaperModuleMeta>(r);
    }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// The assignment that opened a paper again.
struct ReopenedInfo {
    std::int64_t assignmentId = 0;
    std::string assignmentTitle{};
    std::string classroomName{};
    // Both times may be absent, independently of each other; check each one before use.
    std::optional<Instant> setAt{};
    std::optional<Instant> dueAt{};

    static constexpr auto fields = std::tuple{
        field("assignment_id", &ReopenedInfo::assignmentId),
        field("assignment_title", &ReopenedInfo::assignmentTitle),
        field("classroom_name", &ReopenedInfo::classroomName),
        field("set_at", &ReopenedInfo::setAt),
        field("due_at", &ReopenedInfo::dueAt),
    };
    static ReopenedInfo fromJson(const JsonReader &r) { return readRecord<ReopenedInfo>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// One finished attempt at a paper.
struct HistoryEntry {
    std::int64_t attemptId = 0;
    // No value means no score, while 0 is a score like another. Test for presence, not for a
    // number above zero.
    std::optional<std::int64_t> score{};
    std::optional<Instant> completedAt{};

    static constexpr auto fields = std::tuple{
        field("attempt_id", &HistoryEntry::attemptId),
        field("score", &HistoryEntry::score),
        field("completed_at", &HistoryEntry::completedAt),
    };
    static HistoryEntry fromJson(const JsonReader &r) { return readRecord<HistoryEntry>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Where the student stands on one paper. The open values and the last values are separate
// optionals, so a paper with a finished attempt can carry an open one as well. A default state is
// a new paper with no attempts.
struct PastpaperState {
    PastpaperStatus status = PastpaperStatus::newPaper;
    std::optional<std::int64_t> openAttemptId{};
    std::optional<std::string> openState{}; // the attempt state's wire text, kept as text
    std::optional<std::int64_t> lastAttemptId{};
    std::optional<std::int64_t> lastScore{};
    std::optional<Instant> lastCompletedAt{};
    // A stored count; nothing here derives it from the history list of the PastpaperRow.
    std::int64_t sittings = 0;
    // Carries the assignment behind a reopening, while status carries only the word. No rule here
    // ties the two together, so check this optional even when status is reopened.
    std::optional<ReopenedInfo> reopened{};

    static constexpr auto fields = std::tuple{
        field("status", &PastpaperState::status),
        field("open_attempt_id", &PastpaperState::openAttemptId),
        field("open_state", &PastpaperState::openState),
        field("last_attempt_id", &PastpaperState::lastAttemptId),
        field("last_score", &PastpaperState::lastScore),
        field("last_completed_at", &PastpaperState::lastCompletedAt),
        field("sittings", &PastpaperState::sittings),
        field("reopened", &PastpaperState::reopened),
    };
    static PastpaperState fromJson(const JsonReader &r) { return readRecord<PastpaperState>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// One practice test of the library.
struct PastpaperRow {
    std::int64_t id = 0;
    std::string title{}; // often empty
    // Kept as text, unlike the Instant members of these records, so it has to be parsed before it
    // can be compared as a time.
    std::optional<std::string> practiceDate{};
    std::string subject{};
    std::string label{};    // form label ("A")
    std::string formType{}; // "US" or "INTERNATIONAL"
    std::string collectionName{};
    std::vector<PastpaperModuleMeta> modules{};
    // Held by value, so a row has a state even when nothing filled it in: newPaper with 0
    // sittings.
    PastpaperState state{};
    std::vector<HistoryEntry> history{};

    // An exact, case-sensitive match. Any other text, "us" and the empty one included, makes the
    // paper International.
    bool isUs() const { return formType == "US"; }
    std::string regionLabel() const; // "US" or "International"
    // The form's single letter, upper-cased, from the label or else the last
    // word of the collection name; empty when neither is one ASCII letter.
    std::string formLetter() const;
    // With formType "US", a label of "b" gives "US Form B". A label of "12" with the collection
    // name "March Set" gives just "US", since neither "12" nor "Set" is a single letter.
    std::string formTitle() const;    // "US Form A", or the region alone
    std::string displayTitle() const; // the trimmed title, else formTitle

    static constexpr auto fields = std::tuple{
        field("id", &PastpaperRow::id),
        field("title", &PastpaperRow::title),
        field("practice_date", &PastpaperRow::practiceDate),
        field("subject", &PastpaperRow::subject),
        field("label", &PastpaperRow::label),
        field("form_type", &PastpaperRow::formType),
        field("collection_name", &PastpaperRow::collectionName),
        field("modules", &PastpaperRow::modules),
        field("state", &PastpaperRow::state),
        field("history", &PastpaperRow::history),
    };
    static PastpaperRow fromJson(const JsonReader &r) { return readRecord<PastpaperRow>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// The certificate of one midterm. MidtermRow holds it as an optional, so there are two ways to
// have none: no record at all, or a record whose available flag is false.
struct MidtermCertificate {
    bool available = false;
    std::string code{};        // by which the certificate document is fetched
    std::string downloadUrl{}; // a path on the backend
    // rank and cohortSize are absent or present independently, so a text such as "3 of 40" needs
    // both checks.
    std::optional<std::int64_t> rank{};
    std::optional<std::int64_t> cohortSize{};

    static constexpr auto fields = std::tuple{
        field("available", &MidtermCertificate::available),
        field("code", &MidtermCertificate::code),
        field("download_url", &MidtermCertificate::downloadUrl),
        field("rank", &MidtermCertificate::rank),
        field("cohort_size", &MidtermCertificate::cohortSize),
    };
    static MidtermCertificate fromJson(const JsonReader &r) {
        return readRecord<MidtermCertificate>(r);
    }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// One midterm of the student.
struct MidtermRow {
    std::int64_t midtermId = 0;
    std::string title{};
    std::string subject{};
    std::string scoringScale{}; // "SCALE_800" or "SCALE_100"
    // A number of its own; nothing here computes it from scoringScale or checks the two against
    // each other.
    std::int64_t scoreCeiling = 0;
    std::int64_t durationMinutes = 0;
    std::int64_t questionCount = 0;
    std::string flavor{}; // "CLASSROOM" or "STANDALONE"
    // started needs this to hold a value; a state past NOT_STARTED is not enough without it.
    std::optional<std::int64_t> attemptId{};
    std::string state{}; // the attempt state's wire text, "NOT_STARTED" when none
    bool submitted = false;
    // Goes before an attempt in the texts: with this flag set, actionLabel gives "Start re-sit"
    // even when started is true.
    bool resitOpen = false;
    bool isOpen = false;
    bool isBeforeStart = false;
    // Among the texts it matters only on a scheduled card, where it turns "Scheduled" into "Not
    // started".
    bool awaitingCode = false;
    std::optional<Instant> availableAt{};
    std::optional<Instant> deadline{};
    bool resultsVisible = false;
    // Separate from resultsVisible; the text methods of this record use neither of them.
    std::optional<std::int64_t> score{};
    std::optional<MidtermCertificate> certificate{};
    bool requiresCode = false;

    // Not handed in, with an attempt whose state is past NOT_STARTED.
    bool started() const;
    std::string actionLabel() const; // "Start re-sit", "Resume" or "Start"
    // "Mathematics · 70 min · 44 questions"; no question part for 0 questions.
    std::string metaLine() const;
    // The caller chooses the kind; it is not worked out here from the times or flags. The kind
    // decides first, and the row only refines it: a past card reads "Completed" even with
    // resitOpen set, while an available one then reads "Re-sit available".
    std::string statusLabel(MidtermCardKind kind) const;

    static constexpr auto fields = std::tuple{
        field("midterm_id", &MidtermRow::midtermId),
        field("title", &MidtermRow::title),
        field("subject", &MidtermRow::subject),
        field("scoring_scale", &MidtermRow::scoringScale),
        field("score_ceiling", &MidtermRow::scoreCeiling),
        field("duration_minutes", &MidtermRow::durationMinutes),
        field("question_count", &MidtermRow::questionCount),
        field("flavor", &MidtermRow::flavor),
        field("attempt_id", &MidtermRow::attemptId),
        field("state", &MidtermRow::state),
        field("submitted", &MidtermRow::submitted),
        field("resit_open", &MidtermRow::resitOpen),
        field("is_open", &MidtermRow::isOpen),
        field("is_before_start", &MidtermRow::isBeforeStart),
        field("awaiting_code", &MidtermRow::awaitingCode),
        field("available_at", &MidtermRow::availableAt),
        field("deadline", &MidtermRow::deadline),
        field("results_visible", &MidtermRow::resultsVisible),
        field("score", &MidtermRow::score),
        field("certificate", &MidtermRow::certificate),
        field("requires_code", &MidtermRow::requiresCode),
    };
    static MidtermRow fromJson(const JsonReader &r) { return readRecord<MidtermRow>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// The home reply: the student, the update policy, midterms and the library.
struct HomeResponse {
    // Stored only; no code here branches on it.
    std::int64_t schema = 0;
    // The one time in these records that is not optional, so a default response holds a
    // value-initialized Instant and not an absent one.
    Instant serverNow{};
    Student student{};
    AppPolicy app{};
    // The vectors own their rows. A pointer or reference to a row ends with the response, or
    // sooner if the vector grows or is replaced.
    std::vector<MidtermRow> midterms{};
    std::vector<PastpaperRow> pastpapers{};

    static constexpr auto fields = std::tuple{
        field("schema", &HomeResponse::schema),     field("server_now", &HomeResponse::serverNow),
        field("student", &HomeResponse::student),   field("app", &HomeResponse::app),
        field("midterms", &HomeResponse::midterms), field("pastpapers", &HomeResponse::pastpapers),
    };
    static HomeResponse fromJson(const JsonReader &r) { return readRecord<HomeResponse>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

} // namespace quorlan
