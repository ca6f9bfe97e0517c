#pragma once

#include "core/models/wire_enum.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace quorlan {

// What one journal entry records.
enum class JournalOp { answer, clear, flag, unflag, submit, deadline, offscreen };
template <> struct WireEnum<JournalOp> {
    static constexpr std::string_view typeName = "JournalOp";
    static constexpr EnumMember<JournalOp> members[] = {
        {JournalOp::answer, "answer", "answer"},
        {JournalOp::clear, "clear", "clear"},
        {JournalOp::flag, "flag", "flag"},
        {JournalOp::unflag, "unflag", "unflag"},
        {JournalOp::submit, "submit", "submit"},
        {JournalOp::deadline, "deadline", "deadline"},
        {JournalOp::offscreen, "offscreen", "offscreen"},
    };
};

// One row of the answers journal. The value is plain in memory and sealed
// on disk.
struct JournalEntry {
    std::int64_t attemptId = 0;
    std::int64_t seq = 0; // per attempt, from 1
    std::int64_t moduleId = 0;
    std::optional<std::int64_t> qid{}; // none for module-level ops
    JournalOp op = JournalOp::answer;
    std::optional<std::string> value{};
    std::int64_t monoMs = 0;
    std::int64_t wallMs = 0;

    bool operator==(const JournalEntry &) const = default;
};

// "JournalEntry(7#3 m11 q101 answer B)".
std::ostream &operator<<(std::ostream &out, const JournalEntry &entry);

} // namespace quorlan
