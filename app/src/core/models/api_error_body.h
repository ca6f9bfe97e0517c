#pragma once

#include "core/models/attempt_lite.h"
#include "core/models/wire_record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quorlan {

// The JSON body of a failed reply. Every key is optional; keys this record
// does not name are kept, in reply order, in `extra`.
struct ApiErrorBody {
    std::optional<std::string> detail{}; // message for the user
    std::optional<std::string> code{};   // machine-readable ("state_conflict", ...)
    std::optional<std::string> reason{}; // lockdown refusals ("desktop_required", ...)
    std::optional<bool> desktopRequired{};
    std::optional<std::int64_t> retryAfterMs{};
    std::optional<AttemptLite> attempt{}; // sent with a state conflict
    std::optional<std::string> minimumVersion{};
    std::optional<std::string> latestVersion{};
    std::optional<std::string> updateUrl{};
    Json extra = Json::object();

    // "detail" stands before "code" on the wire.
    static constexpr auto fields = std::tuple{
        field("detail", &ApiErrorBody::detail, kLeftOutWhenAbsent),
        field("code", &ApiErrorBody::code, kLeftOutWhenAbsent),
        field("reason", &ApiErrorBody::reason, kLeftOutWhenAbsent),
        field("desktop_required", &ApiErrorBody::desktopRequired, kLeftOutWhenAbsent),
        field("retry_after_ms", &ApiErrorBody::retryAfterMs, kLeftOutWhenAbsent),
        field("attempt", &ApiErrorBody::attempt, kLeftOutWhenAbsent),
        field("minimum_version", &ApiErrorBody::minimumVersion, kLeftOutWhenAbsent),
        field("latest_version", &ApiErrorBody::latestVersion, kLeftOutWhenAbsent),
        field("update_url", &ApiErrorBody::updateUrl, kLeftOutWhenAbsent),
        field("", &ApiErrorBody::extra, kOtherKeys),
    };
    static ApiErrorBody fromJson(const JsonReader &r) { return readRecord<ApiErrorBody>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

} // namespace quorlan
