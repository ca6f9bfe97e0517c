#pragma once

#include "core/clock/instant.h"
#include "core/diagnostics/log_event.h"
#include "core/models/json_reader.h"
#include "core/unsent/unsent_summary.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {

class AuthSession;
class ServerClock;
class SettingsStore;

struct DiagnosticsApp {
    std::string version{};       // "0.3.2"
    std::string build{};         // "release"
    std::string clientHeader{};  // the X-Quorlan-Client value the API client sends
    std::string apiOrigin{};     // or "fixtures (in-process)"
    std::string nativeLibrary{}; // its version, or why it is not available
};

struct DiagnosticsOs {
    std::string platform{}; // "linux"
    std::string version{};  // distribution and kernel
    std::string locale{};   // "en_US"
    int processors = 0;
    std::string qtVersion{}; // the runtime's version, first word only

    // This machine's values.
    static DiagnosticsOs current();
};

struct DiagnosticsSession {
    bool signedIn = false;
    std::optional<std::int64_t> userId{};
    std::optional<Instant> accessExpiresAt{};
    std::optional<Instant> nextRefreshAt{};

    // `signedIn`: the controller's status is signed in. The refresh is due
    // 30 minutes before the access token expires.
    static DiagnosticsSession of(bool signedIn, const std::optional<AuthSession> &session);
};

struct DiagnosticsHome {
    std::optional<Instant> fetchedAt{};
    std::optional<std::string> etag{};
    std::optional<std::int64_t> midterms{};   // rows in the current reply
    std::optional<std::int64_t> pastpapers{}; // likewise
    bool online = true;                       // the home problem is not "offline"
};

struct DiagnosticsUpdate {
    std::string channel{}; // "stable" or "beta"
    std::string state{};   // the update controller's state text

    // The stored channel's wire name; "stable" without an open store, for
    // nothing stored, and for any stored value other than "beta".
    static std::string channelOf(const SettingsStore *settings);
};

// The diagnostics report the settings screen copies: one value per entry,
// written as a JSON document of fixed key order. Instants are UTC texts (with
// microseconds only when not zero); an absent instant is "".
struct DiagnosticsInput {
    Instant generatedAt{};
    DiagnosticsApp app{};
    DiagnosticsOs os{};
    DiagnosticsSession session{};
    DiagnosticsHome home{};
    UnsentSummary unsent{};
    DiagnosticsUpdate update{};
    std::optional<std::int64_t> serverOffsetMs{}; // none before the first sample
    std::optional<Json> islands{};                // left out when none
    std::vector<LogEvent> recentEvents{};         // oldest first

    // The server clock's offset in whole milliseconds, cut toward zero.
    static std::optional<std::int64_t> offsetOf(const ServerClock &clock);

    Json toJson() const;
    // Indented by two blanks per level.
    std::string toPrettyJson() const;
};

} // namespace quorlan
