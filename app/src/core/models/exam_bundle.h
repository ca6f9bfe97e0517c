#pragma once

#include "core/models/annotation.h"
#include "core/models/attempt_lite.h"
#include "core/models/wire_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {

enum class CalculatorMode { graphing, scientific };
template <> struct WireEnum<CalculatorMode> {
    static constexpr std::string_view typeName = "CalculatorMode";
    static constexpr EnumMember<CalculatorMode> members[] = {
        {CalculatorMode::graphing, "graphing", "graphing"},
        {CalculatorMode::scientific, "scientific", "scientific"},
    };
};

struct TestTools {
    std::optional<CalculatorMode> calculator{}; // none: no calculator
    bool referenceSheet = false;

    static constexpr auto fields = std::tuple{
        field("calculator", &TestTools::calculator),
        field("reference_sheet", &TestTools::referenceSheet),
    };
    static TestTools fromJson(const JsonReader &r) { return readRecord<TestTools>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

struct TestInfo {
    std::int64_t id = 0;
    std::string subject{}; // "MATH" or "READING_WRITING"
    std::string title{};
    std::optional<std::string> label{};        // form label ("A")
    std::optional<std::string> formType{};     // "US" or "INTERNATIONAL"
    std::optional<std::string> practiceDate{}; // a date text, kept as sent
    std::optional<std::string> collectionName{};
    TestTools tools{};

    bool isMath() const { return subject == "MATH"; }

    static constexpr auto fields = std::tuple{
        field("id", &TestInfo::id),
        field("subject", &TestInfo::subject),
        field("title", &TestInfo::title),
        field("label", &TestInfo::label),
        field("form_type", &TestInfo::formType),
        field("practice_date", &TestInfo::practiceDate),
        field("collection_name", &TestInfo::collectionName),
        field("tools", &TestInfo::tools),
    };
    static TestInfo fromJson(const JsonReader &r) { return readRecord<TestInfo>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

struct QuestionOption {
    std::string text{}; // HTML; may be empty when the choice is an image
    std::optional<std::string> imageKey{};

    static constexpr auto fields = std::tuple{
        field("text", &QuestionOption::text),
        field("image_key", &QuestionOption::imageKey),
    };
    static QuestionOption fromJson(const JsonReader &r) { return readRecord<QuestionOption>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

struct Question {
    std::int64_t id = 0;
    std::int64_t order = 0;     // from 1
    std::string questionType{}; // "MATH", "READING" or "WRITING"
    bool isMathInput = false;   // typed in rather than chosen
    std::string questionText{}; // HTML, formulas between "$" signs
    std::string questionPrompt{};
    std::optional<std::string> questionImageKey{};
    // Answer choices by option key, in document order; none for typed answers.
    std::optional<OrderedMap<std::string, QuestionOption>> options{};

    std::vector<std::string> optionKeys() const;
    // The question's image key first, then each option's, in option order;
    // not de-duplicated.
    std::vector<std::string> mediaKeys() const;

    static constexpr auto fields = std::tuple{
        field("id", &Question::id),
        field("order", &Question::order),
        field("question_type", &Question::questionType),
        field("is_math_input", &Question::isMathInput),
        field("question_text", &Question::questionText),
        field("question_prompt", &Question::questionPrompt),
        field("question_image_key", &Question::questionImageKey),
        field("options", &Question::options),
    };
    static Question fromJson(const JsonReader &r) { return readRecord<Question>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

struct ModuleContent {
    std::int64_t id = 0;
    std::int64_t order = 0; // from 1
    std::int64_t timeLimitMinutes = 0;
    std::int64_t questionCount = 0;
    std::string contentHash{}; // "sha256:" and 64 hex digits
    bool unchanged = false;    // the client holds this content; no questions sent
    bool deferred = false;     // the content is not sent yet
    std::optional<std::vector<Question>> questions{};

    static constexpr auto fields = std::tuple{
        field("id", &ModuleContent::id),
        field("order", &ModuleContent::order),
        field("time_limit_minutes", &ModuleContent::timeLimitMinutes),
        field("question_count", &ModuleContent::questionCount),
        field("content_hash", &ModuleContent::contentHash),
        field("unchanged", &ModuleContent::unchanged),
        field("deferred", &ModuleContent::deferred),
        field("questions", &ModuleContent::questions),
    };
    static ModuleContent fromJson(const JsonReader &r) { return readRecord<ModuleContent>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// A signed download link of one media key. The link grants access on its
// own, so the printable form hides it.
struct MediaRef {
    std::string key{};
    std::string url{};
    Instant expiresAt{};

    static constexpr auto fields = std::tuple{
        field("key", &MediaRef::key),
        field("url", &MediaRef::url, kSecret),
        field("expires_at", &MediaRef::expiresAt),
    };
    static MediaRef fromJson(const JsonReader &r) { return readRecord<MediaRef>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Reply of opening a practice test or a midterm attempt.
struct ExamBundle {
    std::int64_t schema = 0;
    AttemptLite attempt{};
    TestInfo test{};
    std::vector<ModuleContent> modules{};
    // Module id to question id to answer text, as stored on the server.
    OrderedMap<std::int64_t, OrderedMap<std::int64_t, std::string>> answers{};
    // Module id to the flagged question ids.
    OrderedMap<std::int64_t, std::vector<std::int64_t>> flagged{};
    std::vector<MediaRef> media{};
    std::vector<AnnotationRow> annotations{};

    static constexpr auto fields = std::tuple{
        field("schema", &ExamBundle::schema),   field("attempt", &ExamBundle::attempt),
        field("test", &ExamBundle::test),       field("modules", &ExamBundle::modules),
        field("answers", &ExamBundle::answers), field("flagged", &ExamBundle::flagged),
        field("media", &ExamBundle::media),     field("annotations", &ExamBundle::annotations),
    };
    static ExamBundle fromJson(const JsonReader &r) { return readRecord<ExamBundle>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Reply of the media request: fresh links for an attempt.
struct MediaResponse {
    std::int64_t schema = 0;
    std::int64_t attemptId = 0;
    AttemptKind kind = AttemptKind::pastpaper;
    std::vector<MediaRef> media{};

    static constexpr auto fields = std::tuple{
        field("schema", &MediaResponse::schema),
        field("attempt_id", &MediaResponse::attemptId),
        field("kind", &MediaResponse::kind),
        field("media", &MediaResponse::media),
    };
    static MediaResponse fromJson(const JsonReader &r) { return readRecord<MediaResponse>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

} // namespace quorlan
