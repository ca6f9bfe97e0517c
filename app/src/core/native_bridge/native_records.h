#pragma once

#include "core/models/wire_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Records read from the JSON documents that the native library writes. Their
// readers are strict like every wire reader (a missing required key, a value
// of another kind or a document that is not an object is a JsonFormatError),
// except that counts may arrive as reals: a fraction is dropped.
namespace quorlan {

// A program that the pre-check found running.
struct BlockedApp {
    std::string exe{};  // executable file name
    std::string name{}; // display name
    bool closable = false;

    static constexpr auto fields = std::tuple{
        field("exe", &BlockedApp::exe),
        field("name", &BlockedApp::name),
        field("closable", &BlockedApp::closable),
    };
    static BlockedApp fromJson(const JsonReader &r) { return readRecord<BlockedApp>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Whether this machine may sit a locked-down exam, and why not.
struct PrecheckReport {
    bool ok = false; // one display, no remote session, no VM, no listed program
    std::int64_t displays = 0;
    bool remote = false;
    bool vm = false;
    std::vector<BlockedApp> apps{};
    // The native document as it came, kept whole for whoever shows the
    // pre-check as the library wrote it; not a field of the record.
    std::string jsonText{};

    static constexpr auto fields = std::tuple{
        field("ok", &PrecheckReport::ok),         field("displays", &PrecheckReport::displays),
        field("remote", &PrecheckReport::remote), field("vm", &PrecheckReport::vm),
        field("apps", &PrecheckReport::apps),
    };
    static PrecheckReport fromJson(const JsonReader &r);
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// The keyed digest that proves the lockdown to the backend.
struct LockdownProof {
    std::string keyId{};
    std::string mac{}; // 64 lower-case hex digits
    std::string appVersion{};
    std::string precheck{}; // the pre-check JSON text kept at lock entry

    static constexpr auto fields = std::tuple{
        field("key_id", &LockdownProof::keyId),
        field("mac", &LockdownProof::mac),
        field("app_version", &LockdownProof::appVersion),
        field("precheck", &LockdownProof::precheck),
    };
    static LockdownProof fromJson(const JsonReader &r) { return readRecord<LockdownProof>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

struct UpdateInfo {
    bool available = false;
    std::optional<std::string> version{};
    bool isDelta = false;
    std::optional<std::int64_t> bytes{}; // of the delta packages, else of the full package

    static constexpr auto fields = std::tuple{
        field("available", &UpdateInfo::available),
        field("version", &UpdateInfo::version),
        field("is_delta", &UpdateInfo::isDelta, kFalseWhenAbsent),
        field("bytes", &UpdateInfo::bytes),
    };
    static UpdateInfo fromJson(const JsonReader &r);
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// What the search for an installation of the legacy line found and did.
struct LegacyUninstall {
    bool found = false;
    bool ran = false;
    std::optional<std::int64_t> exitCode{};

    static constexpr auto fields = std::tuple{
        field("found", &LegacyUninstall::found),
        field("ran", &LegacyUninstall::ran),
        field("exit_code", &LegacyUninstall::exitCode),
    };
    static LegacyUninstall fromJson(const JsonReader &r);
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

struct BatteryStatus {
    std::optional<std::int64_t> percent{}; // 0 to 100, when the system reports one
    bool charging = false;                 // mains power is connected
    bool hasBattery = false;

    static constexpr auto fields = std::tuple{
        field("percent", &BatteryStatus::percent),
        field("charging", &BatteryStatus::charging),
        field("has_battery", &BatteryStatus::hasBattery),
    };
    // The battery document as text; the JSON null (power status unknown)
    // gives none.
    static std::optional<BatteryStatus> fromJson(std::string_view text);
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

} // namespace quorlan
