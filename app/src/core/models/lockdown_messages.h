#pragma once

#include "core/models/wire_record.h"

#include <cstdint>
#include <string>

namespace quorlan {

// Reply of the midterm challenge.
struct LockdownChallenge {
    std::string nonce{};        // single use; the lockdown proof covers it
    std::int64_t expiresIn = 0; // seconds

    static constexpr auto fields = std::tuple{
        field("nonce", &LockdownChallenge::nonce),
        field("expires_in", &LockdownChallenge::expiresIn),
    };
    static LockdownChallenge fromJson(const JsonReader &r) {
        return readRecord<LockdownChallenge>(r);
    }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Opens a lockdown session for a midterm attempt. Written only.
struct LockdownSessionRequest {
    std::string nonce{};
    std::string keyId{};
    std::string mac{}; // 64 lower-case hex digits
    std::string appVersion{};
    // The pre-check report exactly as the native library wrote it, sent as
    // one JSON text inside a string and never decoded here.
    std::string precheck{};

    static constexpr auto fields = std::tuple{
        field("nonce", &LockdownSessionRequest::nonce),
        field("key_id", &LockdownSessionRequest::keyId),
        field("mac", &LockdownSessionRequest::mac),
        field("app_version", &LockdownSessionRequest::appVersion),
        field("precheck", &LockdownSessionRequest::precheck),
    };
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

// Reply of the session request. The session id is a bearer value sent in the
// "X-Lockdown-Session" header, so the printable form hides it.
struct LockdownSession {
    std::string lockdownSession{};
    bool required = false;

    static constexpr auto fields = std::tuple{
        field("lockdown_session", &LockdownSession::lockdownSession, kSecret),
        field("required", &LockdownSession::required),
    };
    static LockdownSession fromJson(const JsonReader &r) { return readRecord<LockdownSession>(r); }
    Json toJson(WriteMode mode = WriteMode::wire) const { return writeRecord(*this, mode); }
};

} // namespace quorlan
