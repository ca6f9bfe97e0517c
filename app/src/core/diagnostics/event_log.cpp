#include "core/diagnostics/event_log.h"

#include "core/clock/clock.h"

namespace quorlan {

namespace {

bool isTokenChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// What \s matches in a byte string.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <class Pred> std::size_t skipWhile(std::string_view text, std::size_t at, Pred pred) {
    while (at < text.size() && pred(text[at]))
        ++at;
    return at;
}

// End of a JWT-shaped match starting at `at`, or 0. Every run is maximal and
// the character after it is never a token character, so no backtracking is
// needed to agree with the regular expression.
std::size_t jwtEnd(std::string_view text, std::size_t at) {
    if (text.substr(at, 3) != "eyJ")
        return 0;
    std::size_t end = skipWhile(text, at + 3, isTokenChar);
    if (end == at + 3 || end >= text.size() || text[end] != '.')
        return 0;
    end = skipWhile(text, end + 1, isTokenChar);
    if (end >= text.size() || text[end] != '.')
        return 0;
    return skipWhile(text, end + 1, isTokenChar);
}

std::size_t bearerEnd(std::string_view text, std::size_t at) {
    constexpr std::string_view kWord = "Bearer";
    if (text.substr(at, kWord.size()) != kWord)
        return 0;
    const std::size_t gap = at + kWord.size();
    const std::size_t token = skipWhile(text, gap, isSpace);
    if (token == gap)
        return 0;
    const std::size_t end = skipWhile(text, token, [](char c) { return !isSpace(c); });
    return end == token ? 0 : end;
}

} // namespace

EventLog::EventLog(const Clock &clock)
    : clock_(clock) {}

std::string EventLog::redact(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = jwtEnd(text, at);
        if (end == 0)
            end = bearerEnd(text, at);
        if (end == 0) {
            out += text[at++];
            continue;
        }
        out += kRedacted;
        at = end;
    }
    return out;
}

void EventLog::add(std::string_view kind, std::string_view message) {
    events_.push_back({clock_.now(), std::string(kind), redact(message)});
    while (events_.size() > kCapacity)
        events_.pop_front();
}

std::vector<LogEvent> EventLog::recent() const {
    return {events_.begin(), events_.end()};
}

} // namespace quorlan
