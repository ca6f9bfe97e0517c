/*
 * Describes marked ranges of question text and their JSON form: a single range, the ranges of one
 * container, and the request that stores them. Each record pairs JSON keys with its members in a
 * `fields` tuple and hands the conversion both ways to readRecord and writeRecord. The enums get
 * their texts from WireEnum tables. A new member or enum value therefore also needs its entry in
 * the tuple or table beside it.
 */
#pragma once

#include "core/models/attempt_lite.h"
#include "core/models/wire_record.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {

enum class AnnotationKind { highlight, underline };
// Each row pairs a value with its name in the code and its name on the wire, which are the same
// for this enum.
template <> struct WireEnum<AnnotationKind> {
    static constexpr std::string_view typeName = "AnnotationKind";
    static constexpr EnumMember<AnnotationKind> members[] = {
        {AnnotationKind::highlight, "highlight", "highlight"},
        {AnnotationKind::underline, "underline", "underline"},
    };
};

// The part of a question that holds annotated text.
enum class AnnotationContainer { passage, question, choices };
template <> struct WireEnum<AnnotationContainer> {
    static constexpr std::string_view typeName = "AnnotationContainer";
    static constexpr EnumMember<AnnotationContainer> members[] = {
        {AnnotationContainer::passage, "passage", "passage"},
        {AnnotationContainer::question, "question", "question"},
        {AnnotationContainer::choices, "choices", "choices"},
    };
};

enum class HighlightColor { yellow, blue, pink };
template <> struct WireEnum<HighlightColor> {
    static constexpr std::string_view typeName = "HighlightColor";
    static constexpr EnumMember<HighlightColor> members[] = {
        {HighlightColor::yellow, "yellow", "yellow"},
        {HighlightColor::blue, "blue", "blue"},
        {HighlightColor::pink, "pink", "pink"},
    };
};

enum class UnderlineStyle { solid, dashed, dotted };
template <> struct WireEnum<UnderlineStyle> {
    static constexpr std::string_view typeName = "UnderlineStyle";
    static constexpr EnumMember<UnderlineStyle> members[] = {
        {UnderlineStyle::solid, "solid", "solid"},
        {UnderlineStyle::dashed, "dashed", "dashed"},
        {UnderlineStyle::dotted, "dotted", "dotted"},
    };
};

// One highlighted or underlined range of a container's text. Equal
// annotations hash alike (std::hash below).
struct Annotation {
    std::int64_t start = 0;
    std::int64_t end = 0;
    AnnotationKind kind = AnnotationKind::highlight;
    // Colour and underline style are each optional and nothing in this type ties them to `kind`,
    // so test each for a value before reading it.
    std::optional<HighlightColor> color{};
    std::optional<UnderlineStyle> underline{};

    // The two optional members are left out of the JSON when absent: a yellow highlight without an
    // underline style has the keys start, end, kind and color, and no underline key.
    static constexpr auto fields = std::tuple{
        field("start", &Annotation::start),
        field("end", &Annotation::end),
        field("kind", &Annotation::kind),
        field("color", &Annotation::color, kLeftOutWhenAbsent),
        field("underline", &Annotation::underline, kLeftOutWhenAbsent),
    };
    static Annotation fromJson(const JsonReader &r) { return readRecord<Annotation>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// The annotations of one container of one question.
struct AnnotationRow {
    std::int64_t targetId = 0; // question id
    AnnotationContainer container = AnnotationContainer::passage;
    std::vector<Annotation> data{};

    static constexpr auto fields = std::tuple{
        field("target_id", &AnnotationRow::targetId),
        field("container", &AnnotationRow::container),
        field("data", &AnnotationRow::data),
    };
    static AnnotationRow fromJson(const JsonReader &r) { return readRecord<AnnotationRow>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Stores the full set of annotations of one container of one question.
struct AnnotationWriteRequest {
    std::string scope = "exam";
    // Has no usable default, so fill it from attemptRef. The prefix matters: "42" names a practice
    // test attempt, while "mt-42" names the midterm attempt with the same number.
    std::string ref{}; // see attemptRef
    std::int64_t targetId = 0;
    AnnotationContainer container = AnnotationContainer::passage;
    // Carries the whole set and not a change to it: with two ranges stored, adding a third means
    // sending three.
    std::vector<Annotation> data{};

    // The attempt reference of the write: the id for a practice test,
    // "mt-" and the id for a midterm.
    static std::string attemptRef(AttemptKind kind, std::int64_t attemptId);

    static constexpr auto fields = std::tuple{
        field("scope", &AnnotationWriteRequest::scope),
        field("ref", &AnnotationWriteRequest::ref),
        field("target_id", &AnnotationWriteRequest::targetId),
        field("container", &AnnotationWriteRequest::container),
        field("data", &AnnotationWriteRequest::data),
    };
    static AnnotationWriteRequest fromJson(const JsonReader &r) {
        return readRecord<AnnotationWriteRequest>(r);
    }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

} // namespace quorlan

// Lets an Annotation be a key in std::unordered_set and std::unordered_map. It stands outside the
// quorlan namespace because it specialises a std template, and it must be declared before the
// first use of that hash for this type.
template <> struct std::hash<quorlan::Annotation> {
    std::size_t operator()(const quorlan::Annotation &annotation) const {
        return quorlan::recordHash(annotation);
    }
};
