/*
 * Gathers facts about the app, machine, session and settings into plain structs and writes them as
 * one JSON report. The static helpers turn live objects into report values; toJson then lays out
 * the sections and toPrettyJson turns the result into text. Nothing here reads the session, clock
 * or settings again once the structs are filled.
 */
#include "core/diagnostics/diagnostics_input.h"

#include "core/auth/auth_session.h"
#include "core/clock/server_clock.h"
#include "core/models/wire_timestamp.h"
#include "core/store/settings_store.h"

#include <QLocale>
#include <QSysInfo>
#include <QThread>
#include <QtGlobal>

namespace quorlan {

namespace {

using namespace std::chrono_literals;

// Matches the sign-in controller's refresh lead.
constexpr std::chrono::seconds kRefreshLead = 30min;

// An absent instant becomes an empty string, unlike other absent values, which go through orNull
// and become null.
Json instantText(const std::optional<Instant> &instant) {
    return instant ? formatTimestampMicros(*instant) : std::string();
}

template <class T> Json orNull(const std::optional<T> &value) {
    return value ? Json(*value) : Json(nullptr);
}

// Without a blank, find returns npos and substr keeps the whole text.
std::string firstWord(const std::string &text) {
    return text.substr(0, text.find(' '));
}

} // namespace

DiagnosticsOs DiagnosticsOs::current() {
    // The values are matched to the fields of DiagnosticsOs by position, so the order here must
    // follow the struct.
    return {"linux",
            (QSysInfo::prettyProductName() + " (kernel " + QSysInfo::kernelVersion() + ")")
                .toStdString(),
            QLocale::system().name().toStdString(), QThread::idealThreadCount(),
            firstWord(qVersion())};
}

DiagnosticsSession DiagnosticsSession::of(bool signedIn,
                                          const std::optional<AuthSession> &session) {
    // Without a session the defaults apply, so the report says signed out even when `signedIn` is
    // true.
    if (!session)
        return {};
    const Instant expiresAt = session->expiresAt();
    // An access token expiring at 12:00 gives a next refresh at 11:30.
    return {signedIn, session->userId(), expiresAt, expiresAt - kRefreshLead};
}

std::string DiagnosticsUpdate::channelOf(const SettingsStore *settings) {
    // A null store is treated like a store with no channel set; both end as "stable" below.
    const auto channel = settings ? settings->updateChannel() : std::nullopt;
    return channel == UpdateChannel::beta ? "beta" : "stable";
}

std::optional<std::int64_t> DiagnosticsInput::offsetOf(const ServerClock &clock) {
    // An unsynced clock also has offset zero, so this check keeps "not measured" apart from "no
    // difference".
    if (!clock.synced())
        return std::nullopt;
    // The cast drops the fraction: -1500 microseconds become -1 ms, not -2.
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.offset()).count();
}

Json DiagnosticsInput::toJson() const {
    Json json = Json::object();
    json["schema"] = 1;
    json["generated_at"] = instantText(generatedAt);
    json["app"] = {{"version", app.version},
                   {"build", app.build},
                   {"client_header", app.clientHeader},
                   {"api_origin", app.apiOrigin},
                   {"native_library", app.nativeLibrary}};
    json["os"] = {{"platform", os.platform},
                  {"version", os.version},
                  {"locale", os.locale},
                  {"processors", os.processors},
                  {"qt_version", os.qtVersion}};
    json["session"] = {{"signed_in", session.signedIn},
                       {"user_id", orNull(session.userId)},
                       {"access_expires_at", instantText(session.accessExpiresAt)},
                       {"next_refresh_at", instantText(session.nextRefreshAt)}};
    json["home"] = {{"fetched_at", instantText(home.fetchedAt)},
                    {"etag", orNull(home.etag)},
                    {"midterms", orNull(home.midterms)},
                    {"pastpapers", orNull(home.pastpapers)},
                    {"online", home.online}};
    json["unsent"] = unsent.toJson();
    json["update"] = {{"channel", update.channel}, {"state", update.state}};
    json["clock"] = {{"server_offset_ms", orNull(serverOffsetMs)}};
    // The key is missing altogether when there is no value, rather than present as null.
    if (islands)
        json["islands"] = *islands;
    Json events = Json::array();
    for (const LogEvent &event : recentEvents)
        events.push_back(event.toJson());
    json["recent_events"] = std::move(events);
    return json;
}

std::string DiagnosticsInput::toPrettyJson() const {
    // A message with broken UTF-8 must not cost the whole report.
    return toJson().dump(2, ' ', false, Json::error_handler_t::replace);
}

} // namespace quorlan
