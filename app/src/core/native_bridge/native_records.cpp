/*
 * Turns JSON documents of the native library into records whose counts may arrive as reals. The
 * readers take their flags from JsonReader and send counts through truncatedInt, or through
 * optTruncatedInt where a count may be absent. The battery reader alone starts from text, because
 * its whole document may be null.
 */
#include "core/native_bridge/native_records.h"

#include <cmath>

namespace quorlan {
namespace {

// Any JSON number, its fraction dropped; other kinds and reals beyond 64 bits
// fail.
std::int64_t truncatedInt(const JsonReader &r, std::string_view key) {
    const Json &value = r.require(key);
    if (value.is_number_float()) {
        const double whole = std::trunc(value.get<double>());
        // -2^63 and 2^63 are exact doubles; the range is half-open.
        constexpr double kLimit = 9223372036854775808.0;
        // The range is tested before the cast, since casting a double that does not fit is
        // undefined. 3.9 gives 3 and -3.9 gives -3; 2^63 itself fails the test and ends in the
        // error below.
        if (whole >= -kLimit && whole < kLimit)
            return static_cast<std::int64_t>(whole);
    } else if (value.is_number()) {
        // Integers do not pass through a double, which would round large values beyond 2^53.
        return r.integer(key);
    }
    detail::throwKindError("Expected a number at ", r.pathOf(key), value);
}

std::optional<std::int64_t> optTruncatedInt(const JsonReader &r, std::string_view key) {
    if (!r.has(key))
        return std::nullopt;
    return truncatedInt(r, key);
}

} // namespace

PrecheckReport PrecheckReport::fromJson(const JsonReader &r) {
    return {
        .ok = r.boolean("ok"),
        .displays = truncatedInt(r, "displays"),
        .remote = r.boolean("remote"),
        .vm = r.boolean("vm"),
        .apps = r.list("apps", BlockedApp::fromJson),
    };
}

UpdateInfo UpdateInfo::fromJson(const JsonReader &r) {
    return {
        .available = r.boolean("available"),
        .version = r.optString("version"),
        .isDelta = r.optBool("is_delta").value_or(false),
        .bytes = optTruncatedInt(r, "bytes"),
    };
}

LegacyUninstall LegacyUninstall::fromJson(const JsonReader &r) {
    return {
        .found = r.boolean("found"),
        .ran = r.boolean("ran"),
        .exitCode = optTruncatedInt(r, "exit_code"),
    };
}

std::optional<BatteryStatus> BatteryStatus::fromJson(std::string_view text) {
    const Json document = parseJson(text);
    // Null has to be caught before JsonReader::of, which expects an object.
    if (document.is_null())
        return std::nullopt;
    const JsonReader r = JsonReader::of(document);
    return BatteryStatus{
        .percent = optTruncatedInt(r, "percent"),
        .charging = r.boolean("charging"),
        .hasBattery = r.boolean("has_battery"),
    };
}

} // namespace quorlan
