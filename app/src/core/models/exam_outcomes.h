/*
 * Models what the server answers to the writes of a sitting: sync, submit, offscreen strikes and
 * midterm preparation. The four replies each carry an AttemptLite, so the caller gets the attempt
 * along with the outcome of its write. ResultPoll and MidtermRules are parts nested in the submit
 * and prepare replies. Reading and writing both follow the record's fields tuple, so a key changed
 * there changes in both directions.
 */
#pragma once

#include "core/models/attempt_lite.h"
#include "core/models/exam_bundle.h"
#include "core/models/wire_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {

// Reply of a sync write.
struct WriteOutcome {
    std::int64_t schema = 0;
    // False is a regular answer, not a read error: the reply still carries the attempt, and reason
    // can say why the write had no effect.
    bool applied = false;
    std::optional<std::string> reason{}; // why not applied ("module_not_active", "late")
    AttemptLite attempt{};

    static constexpr auto fields = std::tuple{
        field("schema", &WriteOutcome::schema),
        field("applied", &WriteOutcome::applied),
        field("reason", &WriteOutcome::reason),
        field("attempt", &WriteOutcome::attempt),
    };
    static WriteOutcome fromJson(const JsonReader &r) { return readRecord<WriteOutcome>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// When to ask for the result of an attempt being scored.
struct ResultPoll {
    // In milliseconds. It is a plain number here because a missing hint is expressed by leaving
    // out the whole ResultPoll in SubmitOutcome.
    std::int64_t pollAfterMs = 0;

    static constexpr auto fields = std::tuple{
        field("poll_after_ms", &ResultPoll::pollAfterMs),
    };
    static ResultPoll fromJson(const JsonReader &r) { return readRecord<ResultPoll>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Reply of a submit write.
struct SubmitOutcome {
    std::int64_t schema = 0;
    bool applied = false;
    std::optional<std::string> reason{};
    // Empty when the reply reports no change of state; the attempt below is sent either way.
    std::optional<AttemptState> transitionedTo{};
    AttemptLite attempt{};
    // Empty when no module starts. A module that is present may still lack its questions, since
    // ModuleContent can be marked unchanged or deferred, so check its questions before showing it.
    std::optional<ModuleContent> nextModule{}; // the module that starts now
    std::vector<MediaRef> media{};
    // Its delay leads on to the result poll, whose pending replies carry a poll_after_ms of their
    // own.
    std::optional<ResultPoll> result{}; // sent when the attempt moved to scoring

    static constexpr auto fields = std::tuple{
        field("schema", &SubmitOutcome::schema),
        field("applied", &SubmitOutcome::applied),
        field("reason", &SubmitOutcome::reason),
        field("transitioned_to", &SubmitOutcome::transitionedTo),
        field("attempt", &SubmitOutcome::attempt),
        field("next_module", &SubmitOutcome::nextModule),
        field("media", &SubmitOutcome::media),
        field("result", &SubmitOutcome::result),
    };
    static SubmitOutcome fromJson(const JsonReader &r) { return readRecord<SubmitOutcome>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Reply of an offscreen write.
struct OffscreenOutcome {
    std::int64_t schema = 0;
    std::int64_t violations = 0;
    std::int64_t limit = 0;
    // In seconds, whereas OffscreenRequest::awayMs is in milliseconds: 10 here equals 10000 there.
    std::int64_t graceSeconds = 0;
    // Read from the reply as its own flag, not computed here from violations and limit.
    bool terminated = false;
    AttemptLite attempt{};

    static constexpr auto fields = std::tuple{
        field("schema", &OffscreenOutcome::schema),
        field("violations", &OffscreenOutcome::violations),
        field("limit", &OffscreenOutcome::limit),
        field("grace_seconds", &OffscreenOutcome::graceSeconds),
        field("terminated", &OffscreenOutcome::terminated),
        field("attempt", &OffscreenOutcome::attempt),
    };
    static OffscreenOutcome fromJson(const JsonReader &r) {
        return readRecord<OffscreenOutcome>(r);
    }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// The rules shown before a midterm sitting starts.
struct MidtermRules {
    std::string title{};
    std::string subject{};
    std::int64_t questionCount = 0;
    std::int64_t moduleCount = 0;
    // In minutes, while the grace periods below are in seconds: 2 here is the same span as 120
    // there.
    std::vector<std::int64_t> durationsMin{};
    std::optional<CalculatorMode> calculator{}; // none: no calculator
    std::int64_t offscreenLimit = 0;
    std::int64_t offscreenGraceSeconds = 0;
    std::int64_t lateGraceSeconds = 0;
    std::optional<std::string> scoringScale{};
    // Empty means that no pass mark was given, which is not the same as a pass mark of 0.
    std::optional<std::int64_t> passMark{};
    // The one key in this tuple marked kFalseWhenAbsent, so a reply without it reads as not a
    // retake.
    bool isRetake = false;

    static constexpr auto fields = std::tuple{
        field("title", &MidtermRules::title),
        field("subject", &MidtermRules::subject),
        field("question_count", &MidtermRules::questionCount),
        field("module_count", &MidtermRules::moduleCount),
        field("durations_min", &MidtermRules::durationsMin),
        field("calculator", &MidtermRules::calculator),
        field("offscreen_limit", &MidtermRules::offscreenLimit),
        field("offscreen_grace_seconds", &MidtermRules::offscreenGraceSeconds),
        field("late_grace_seconds", &MidtermRules::lateGraceSeconds),
        field("scoring_scale", &MidtermRules::scoringScale),
        field("pass_mark", &MidtermRules::passMark),
        field("is_retake", &MidtermRules::isRetake, kFalseWhenAbsent),
    };
    static MidtermRules fromJson(const JsonReader &r) { return readRecord<MidtermRules>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Reply of preparing a midterm.
struct MidtermPrepareResponse {
    std::int64_t schema = 0;
    AttemptLite attempt{};
    // Read together with codeVerified: true here and false there means a code is still needed, and
    // true in both means it has been accepted. MidtermPrepareRequest is the body that carries the
    // code.
    bool requiresCode = false;
    bool codeVerified = false;
    // Nested as a record with its own fields tuple, so a new rule is added in MidtermRules and
    // needs no change to this reply.
    MidtermRules rules{};

    static constexpr auto fields = std::tuple{
        field("schema", &MidtermPrepareResponse::schema),
        field("attempt", &MidtermPrepareResponse::attempt),
        field("requires_code", &MidtermPrepareResponse::requiresCode),
        field("code_verified", &MidtermPrepareResponse::codeVerified),
        field("rules", &MidtermPrepareResponse::rules),
    };
    static MidtermPrepareResponse fromJson(const JsonReader &r) {
        return readRecord<MidtermPrepareResponse>(r);
    }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

} // namespace quorlan
