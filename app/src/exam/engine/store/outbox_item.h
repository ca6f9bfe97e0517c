#pragma once

#include "core/models/attempt_lite.h"
#include "core/models/json_reader.h"
#include "core/models/wire_enum.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace quorlan {

// The sender's independent queues: exam (start, sync, submit), low
// (annotations, reports) and urgent (offscreen strikes).
enum class OutboxLane { exam, low, urgent };
template <> struct WireEnum<OutboxLane> {
    static constexpr std::string_view typeName = "OutboxLane";
    static constexpr EnumMember<OutboxLane> members[] = {
        {OutboxLane::exam, "exam", "exam"},
        {OutboxLane::low, "low", "low"},
        {OutboxLane::urgent, "urgent", "urgent"},
    };
};

enum class OutboxKind { start, sync, submit, offscreen, annotation, report };
template <> struct WireEnum<OutboxKind> {
    static constexpr std::string_view typeName = "OutboxKind";
    static constexpr EnumMember<OutboxKind> members[] = {
        {OutboxKind::start, "start", "start"},
        {OutboxKind::sync, "sync", "sync"},
        {OutboxKind::submit, "submit", "submit"},
        {OutboxKind::offscreen, "offscreen", "offscreen"},
        {OutboxKind::annotation, "annotation", "annotation"},
        {OutboxKind::report, "report", "report"},
    };
};

// No operation writes done: a sent item is deleted.
enum class OutboxState { pending, inflight, done, dead, parked };
template <> struct WireEnum<OutboxState> {
    static constexpr std::string_view typeName = "OutboxState";
    static constexpr EnumMember<OutboxState> members[] = {
        {OutboxState::pending, "pending", "pending"},
        {OutboxState::inflight, "inflight", "inflight"},
        {OutboxState::done, "done", "done"},
        {OutboxState::dead, "dead", "dead"},
        {OutboxState::parked, "parked", "parked"},
    };
};

// One write owed to the backend, as the outbox table holds it (its last
// error aside). The payload is a JSON object, plain in memory and sealed on
// disk.
struct OutboxItem {
    std::int64_t id = 0; // 0 until stored
    std::int64_t attemptId = 0;
    AttemptKind attemptKind = AttemptKind::pastpaper;
    OutboxLane lane = OutboxLane::exam;
    OutboxKind kind = OutboxKind::start;
    std::string idemKey{};
    Json payload = Json::object();
    std::optional<std::int64_t> coversModule{};
    std::optional<std::int64_t> coversSeq{};
    OutboxState state = OutboxState::pending;
    std::int64_t tries = 0;
    std::int64_t serverFailures = 0;
    std::int64_t nextAtMs = 0; // wall ms; 0 = now
    std::int64_t createdWallMs = 0;

    bool operator==(const OutboxItem &) const = default;
};

// "OutboxItem(#4 sync sync.7.11.3 pending tries=0)".
std::ostream &operator<<(std::ostream &out, const OutboxItem &item);

} // namespace quorlan
