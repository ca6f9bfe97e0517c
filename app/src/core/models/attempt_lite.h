/*
 * Models an exam attempt as the server reports it, in records that convert to and from JSON.
 * AttemptLite is the centre: it nests the current module, the clock data and the midterm rules,
 * and AttemptEnvelope wraps it for replies. Each record lists its JSON keys in a `fields` tuple
 * that serves both reading and writing. The annotation and error body models use types from here,
 * so a changed key or enum text affects them too.
 */
#pragma once

#include "core/models/wire_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {

// The two kinds of exam; the wire name is also the kind segment of media paths.
enum class AttemptKind { pastpaper, midterm };
template <> struct WireEnum<AttemptKind> {
    static constexpr std::string_view typeName = "AttemptKind";
    static constexpr EnumMember<AttemptKind> members[] = {
        {AttemptKind::pastpaper, "pastpaper", "pastpaper"},
        {AttemptKind::midterm, "midterm", "midterm"},
    };
};

// The server's state of an attempt.
enum class AttemptState {
    // The values follow the course of an attempt, each module being active and then submitted
    // before scoring; `abandoned` stands last but is no step after `completed`.
    notStarted,
    module1Active,
    module1Submitted,
    module2Active,
    module2Submitted,
    scoring,
    completed,
    abandoned,
};
// Here the name in the code and the name on the wire differ: module1Active travels as
// "MODULE_1_ACTIVE". A new state needs a row of its own.
template <> struct WireEnum<AttemptState> {
    static constexpr std::string_view typeName = "AttemptState";
    static constexpr EnumMember<AttemptState> members[] = {
        {AttemptState::notStarted, "notStarted", "NOT_STARTED"},
        {AttemptState::module1Active, "module1Active", "MODULE_1_ACTIVE"},
        {AttemptState::module1Submitted, "module1Submitted", "MODULE_1_SUBMITTED"},
        {AttemptState::module2Active, "module2Active", "MODULE_2_ACTIVE"},
        {AttemptState::module2Submitted, "module2Submitted", "MODULE_2_SUBMITTED"},
        {AttemptState::scoring, "scoring", "SCORING"},
        {AttemptState::completed, "completed", "COMPLETED"},
        {AttemptState::abandoned, "abandoned", "ABANDONED"},
    };
};

// Clock data of the current module. Before a module starts and while paused
// only remainingMs is set; while a module runs both; otherwise neither.
struct Timing {
    // Gives the deadline a reference on the server's own clock: 12:00:00 here and a deadline of
    // 12:10:00 leave 600000 ms, however wrong the local clock is.
    Instant serverNow{};
    std::optional<Instant> deadlineAt{};
    std::optional<std::int64_t> remainingMs{};
    // Tells apart the two cases in which remainingMs stands alone: true for a paused module, false
    // for one that has not started.
    bool paused = false;

    static constexpr auto fields = std::tuple{
        field("server_now", &Timing::serverNow),
        field("deadline_at", &Timing::deadlineAt),
        field("remaining_ms", &Timing::remainingMs),
        field("paused", &Timing::paused),
    };
    static Timing fromJson(const JsonReader &r) { return readRecord<Timing>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Identifies a module and gives its length in milliseconds, so 1800000 is half an hour. The time
// still left is in Timing, not here.
struct ModuleRef {
    std::int64_t id = 0;
    std::int64_t order = 0; // from 1
    std::int64_t durationMs = 0;

    static constexpr auto fields = std::tuple{
        field("id", &ModuleRef::id),
        field("order", &ModuleRef::order),
        field("duration_ms", &ModuleRef::durationMs),
    };
    static ModuleRef fromJson(const JsonReader &r) { return readRecord<ModuleRef>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// The midterm rules of an attempt, as the server counts them.
struct MidtermAttemptInfo {
    std::int64_t offscreenViolations = 0;
    std::int64_t offscreenLimit = 0;
    // Counted in seconds, as is lateGraceSeconds, while Timing and ModuleRef use milliseconds: 5
    // here equals 5000 there, so convert before combining them.
    std::int64_t offscreenGraceSeconds = 0;
    // Held as text and not as an enum, so a reason this code does not know can still be read.
    std::optional<std::string> terminatedReason{};
    bool desktopRequired = false;
    std::int64_t lateGraceSeconds = 0;

    static constexpr auto fields = std::tuple{
        field("offscreen_violations", &MidtermAttemptInfo::offscreenViolations),
        field("offscreen_limit", &MidtermAttemptInfo::offscreenLimit),
        field("offscreen_grace_seconds", &MidtermAttemptInfo::offscreenGraceSeconds),
        field("terminated_reason", &MidtermAttemptInfo::terminatedReason),
        field("desktop_required", &MidtermAttemptInfo::desktopRequired),
        field("late_grace_seconds", &MidtermAttemptInfo::lateGraceSeconds),
    };
    static MidtermAttemptInfo fromJson(const JsonReader &r) {
        return readRecord<MidtermAttemptInfo>(r);
    }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// The attempt as the server sees it.
struct AttemptLite {
    std::int64_t id = 0;
    AttemptKind kind = AttemptKind::pastpaper;
    // What this id points to depends on `kind`, so compare the two together: the same number may
    // name a practice test and a midterm.
    std::int64_t refId = 0; // the practice test or midterm
    AttemptState state = AttemptState::notStarted;
    std::int64_t version = 0;
    // May be absent, so test it before reading the order or the duration.
    std::optional<ModuleRef> module{};
    std::vector<std::int64_t> moduleIds{};
    Timing timing{};
    bool resultsReady = false;
    // An absent score is not a score of 0, so test for presence and not for the value.
    std::optional<std::int64_t> score{};
    std::optional<MidtermAttemptInfo> midterm{};

    // The keys are agreed with the server, while the member names are free: refId may be renamed
    // here, but "ref_id" must stay as it is.
    static constexpr auto fields = std::tuple{
        field("id", &AttemptLite::id),
        field("kind", &AttemptLite::kind),
        field("ref_id", &AttemptLite::refId),
        field("state", &AttemptLite::state),
        field("version", &AttemptLite::version),
        field("module", &AttemptLite::module),
        field("module_ids", &AttemptLite::moduleIds),
        field("timing", &AttemptLite::timing),
        field("results_ready", &AttemptLite::resultsReady),
        field("score", &AttemptLite::score),
        field("midterm", &AttemptLite::midterm),
    };
    static AttemptLite fromJson(const JsonReader &r) { return readRecord<AttemptLite>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Reply of start, pause and resume.
struct AttemptEnvelope {
    std::int64_t schema = 0;
    AttemptLite attempt{};

    static constexpr auto fields = std::tuple{
        field("schema", &AttemptEnvelope::schema),
        field("attempt", &AttemptEnvelope::attempt),
    };
    static AttemptEnvelope fromJson(const JsonReader &r) { return readRecord<AttemptEnvelope>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

} // namespace quorlan
