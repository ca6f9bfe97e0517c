#pragma once

#include "core/models/wire_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {

// The answers and flags of one module as the client holds them. Body of the
// sync and submit writes, and the stored payload of their outbox items.
struct SyncRequest {
    std::int64_t moduleId = 0;
    std::int64_t seq = 0;
    OrderedMap<std::int64_t, std::string> answers{}; // question id to answer text
    std::vector<std::int64_t> flagged{};

    static constexpr auto fields = std::tuple{
        field("module_id", &SyncRequest::moduleId),
        field("seq", &SyncRequest::seq),
        field("answers", &SyncRequest::answers),
        field("flagged", &SyncRequest::flagged),
    };
    static SyncRequest fromJson(const JsonReader &r) { return readRecord<SyncRequest>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Body of opening a practice test. Written only.
struct PastpaperOpenRequest {
    bool start = false;                           // always false: starting is its own operation
    OrderedMap<std::int64_t, std::string> have{}; // module id to the content hash held

    static constexpr auto fields = std::tuple{
        field("start", &PastpaperOpenRequest::start),
        field("have", &PastpaperOpenRequest::have),
    };
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Body of preparing a midterm: {"code": ...} with an access code, else {}.
// Written only.
struct MidtermPrepareRequest {
    std::optional<std::string> code{};

    static constexpr auto fields = std::tuple{
        field("code", &MidtermPrepareRequest::code, kLeftOutWhenAbsent | kSecret),
    };
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Body of opening a midterm. Written only; the application sends it with an
// empty map.
struct MidtermOpenRequest {
    OrderedMap<std::int64_t, std::string> have{};

    static constexpr auto fields = std::tuple{
        field("have", &MidtermOpenRequest::have),
    };
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// One strike counted while the student was away from the exam window. Body
// of the offscreen write and the stored payload of its outbox item.
struct OffscreenRequest {
    std::string eventId{};
    Instant occurredAt{};
    std::int64_t awayMs = 0;

    static constexpr auto fields = std::tuple{
        field("event_id", &OffscreenRequest::eventId),
        field("occurred_at", &OffscreenRequest::occurredAt),
        field("away_ms", &OffscreenRequest::awayMs),
    };
    static OffscreenRequest fromJson(const JsonReader &r) {
        return readRecord<OffscreenRequest>(r);
    }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

} // namespace quorlan
