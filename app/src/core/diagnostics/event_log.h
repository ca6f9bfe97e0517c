#pragma once

#include "core/diagnostics/log_event.h"
#include "core/diagnostics/secret_redactor.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace quorlan {

class Clock;

// The last 50 events of this run, in memory only. Secrets (tokens,
// credentials, passwords, codes; see redactSecrets) are replaced by
// "[redacted]" before a message is stored. Never fails. UI thread only.
class EventLog {
public:
    static constexpr std::size_t kCapacity = 50;
    static constexpr std::string_view kRedacted = ::quorlan::kRedacted;

    // `clock` must outlive the log.
    explicit EventLog(const Clock &clock);

    void add(std::string_view kind, std::string_view message);
    // Oldest first; a copy that later additions do not change.
    std::vector<LogEvent> recent() const;

    static std::string redact(std::string_view text) { return redactSecrets(text); }

private:
    const Clock &clock_;
    std::deque<LogEvent> events_;
};

} // namespace quorlan
