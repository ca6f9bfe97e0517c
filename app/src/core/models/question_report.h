/*
 * Turns a question report and the server's answer to it into JSON and back. One table of fields
 * per record drives both directions through readRecord and writeRecord, so a member missing from
 * its table is neither read nor written. The category travels as the text its WireEnum table
 * gives.
 */
#pragma once

#include "core/models/wire_record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quorlan {

enum class ReportCategory { wrongAnswer, answerKey, typoUnclear, imageFigure, other };
template <> struct WireEnum<ReportCategory> {
    static constexpr std::string_view typeName = "ReportCategory";
    // Reading looks up the third column and throws on a text not listed; writing looks up the
    // first, so a new member needs a row here.
    static constexpr EnumMember<ReportCategory> members[] = {
        {ReportCategory::wrongAnswer, "wrongAnswer", "wrong_answer"},
        {ReportCategory::answerKey, "answerKey", "answer_key"},
        {ReportCategory::typoUnclear, "typoUnclear", "typo_unclear"},
        {ReportCategory::imageFigure, "imageFigure", "image_figure"},
        {ReportCategory::other, "other", "other"},
    };
};

// A student's problem report about a question.
struct QuestionReportRequest {
    std::string system = "exam";
    std::int64_t questionId = 0;
    ReportCategory category = ReportCategory::other;
    std::string message{};
    std::optional<std::int64_t> attemptId{};

    // With no flag on attempt_id, an absent attempt is written as null rather than left out.
    static constexpr auto fields = std::tuple{
        field("system", &QuestionReportRequest::system),
        field("question_id", &QuestionReportRequest::questionId),
        field("category", &QuestionReportRequest::category),
        field("message", &QuestionReportRequest::message),
        field("attempt_id", &QuestionReportRequest::attemptId),
    };
    static QuestionReportRequest fromJson(const JsonReader &r) {
        return readRecord<QuestionReportRequest>(r);
    }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

struct QuestionReportResponse {
    std::int64_t id = 0;
    std::optional<std::string> status{};
    bool deduped = false; // the server kept an earlier report of this question

    // An answer holding only id 7 reads as no status and deduped false, and writes back as id 7
    // alone. A missing id fails the read.
    static constexpr auto fields = std::tuple{
        field("id", &QuestionReportResponse::id),
        field("status", &QuestionReportResponse::status, kLeftOutWhenAbsent),
        field("deduped", &QuestionReportResponse::deduped, kFalseWhenAbsent | kLeftOutWhenAbsent),
    };
    static QuestionReportResponse fromJson(const JsonReader &r) {
        return readRecord<QuestionReportResponse>(r);
    }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

} // namespace quorlan
