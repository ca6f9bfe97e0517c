/*
 * Builds the origin-relative path of each backend operation, with a query where one is needed.
 * Paths of the versioned interface go through v1, which puts the common prefix in front, and have
 * no trailing slash; the others are written out in full and end with one. Numeric ids go in as
 * plain decimals, while the certificate code and the list of hashes are percent-encoded here,
 * because the HTTP client treats the finished path as already encoded.
 */
#include "core/api/v1_paths.h"

namespace quorlan {

namespace {

std::string v1(std::string_view rest) {
    return std::string(V1Paths::kPrefix) + std::string(rest);
}

std::string pastpaperAttempt(std::int64_t id, std::string_view action) {
    return v1("/pastpapers/attempts/" + std::to_string(id) + "/" + std::string(action));
}

std::string midtermAttempt(std::int64_t id, std::string_view action) {
    return v1("/midterms/attempts/" + std::to_string(id) + "/" + std::string(action));
}

// Spelled out as ranges so that the locale has no say and bytes of 0x80 and above, the parts of
// multi-byte UTF-8 characters, do not count as letters.
bool isAsciiAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Writes one byte as % and two uppercase hex digits, high half first: 0xC3 gives 12 and 3, so
// "%C3". A two-byte character such as "é" therefore becomes "%C3%A9".
void appendEscaped(std::string &out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

} // namespace

std::string V1Paths::authLogin() {
    return "/api/desktop/auth/login/";
}
std::string V1Paths::authRefresh() {
    return "/api/auth/refresh/";
}
std::string V1Paths::home() {
    return v1("/home");
}

std::string V1Paths::pastpaperOpen(std::int64_t practiceTestId) {
    return v1("/pastpapers/" + std::to_string(practiceTestId) + "/open");
}
std::string V1Paths::pastpaperStart(std::int64_t id) {
    return pastpaperAttempt(id, "start");
}
std::string V1Paths::pastpaperSync(std::int64_t id) {
    return pastpaperAttempt(id, "sync");
}
std::string V1Paths::pastpaperSubmit(std::int64_t id) {
    return pastpaperAttempt(id, "submit");
}
std::string V1Paths::pastpaperPause(std::int64_t id) {
    return pastpaperAttempt(id, "pause");
}
std::string V1Paths::pastpaperResume(std::int64_t id) {
    return pastpaperAttempt(id, "resume");
}

std::string V1Paths::pastpaperResult(std::int64_t id, const ContentHashes &have) {
    std::string path = pastpaperAttempt(id, "result");
    // With nothing to report the query is left out altogether, not sent as an empty `have`.
    if (have.empty()) {
        return path;
    }
    std::string entries;
    for (const auto &[moduleId, hash] : have) {
        if (!entries.empty()) {
            entries += ',';
        }
        entries += std::to_string(moduleId) + ":" + hash;
    }
    // The list is encoded as a whole, separators included: entries 7 with "ab" and 9 with "cd"
    // form "7:ab,9:cd" and are sent as "?have=7%3Aab%2C9%3Acd".
    return path + "?have=" + encodeQueryComponent(entries);
}

std::string V1Paths::pastpaperReportPdf(std::int64_t id) {
    return "/api/classes/pastpapers/attempts/" + std::to_string(id) + "/report/pdf/";
}
std::string V1Paths::pastpaperCertificatePdf(std::int64_t id) {
    return "/api/classes/pastpapers/attempts/" + std::to_string(id) + "/certificate/pdf/";
}

std::string V1Paths::midtermPrepare(std::int64_t midtermId) {
    return v1("/midterms/" + std::to_string(midtermId) + "/prepare");
}
std::string V1Paths::midtermOpen(std::int64_t id) {
    return midtermAttempt(id, "open");
}
std::string V1Paths::midtermSync(std::int64_t id) {
    return midtermAttempt(id, "sync");
}
std::string V1Paths::midtermSubmit(std::int64_t id) {
    return midtermAttempt(id, "submit");
}
std::string V1Paths::midtermOffscreen(std::int64_t id) {
    return midtermAttempt(id, "offscreen");
}
std::string V1Paths::midtermChallenge(std::int64_t id) {
    return "/api/midterms/attempts/" + std::to_string(id) + "/desktop_challenge/";
}
std::string V1Paths::midtermSession(std::int64_t id) {
    return "/api/midterms/attempts/" + std::to_string(id) + "/desktop_session/";
}
std::string V1Paths::midtermResult(std::int64_t id) {
    return midtermAttempt(id, "result");
}
// The code is text, so it is escaped as a single path segment; a "/" in it becomes "%2F" and
// cannot add a segment.
std::string V1Paths::midtermCertificatePdf(std::string_view certificateCode) {
    return "/api/classes/certificates/midterm/" + encodeUriComponent(certificateCode) +
           "/download/";
}
std::string V1Paths::midtermErrorReportPdf(std::int64_t id) {
    return "/api/midterms/attempts/" + std::to_string(id) + "/error-report/pdf/";
}

std::string V1Paths::annotationWrite() {
    return "/api/annotations/write/";
}
std::string V1Paths::questionReport() {
    return "/api/question-reports/reports/";
}

// `kind` goes in unescaped, so it must already be a plain path word.
std::string V1Paths::media(std::string_view kind, std::int64_t attemptId) {
    return v1("/attempts/" + std::string(kind) + "/" + std::to_string(attemptId) + "/media");
}

// Form-style encoding for query values: a space becomes "+", and a real plus sign is escaped to
// keep the two apart, so "a b+c" gives "a+b%2Bc".
std::string V1Paths::encodeQueryComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // char may be signed; without the cast a byte above 0x7F could be negative and index
        // outside the hex table.
        const auto c = static_cast<unsigned char>(ch);
        if (isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

// Keeps the same characters as JavaScript's encodeURIComponent. Unlike the query form it writes a
// space as "%20", because "+" in a path is a literal plus: "A/1 b" gives "A%2F1%20b".
std::string V1Paths::encodeUriComponent(std::string_view text) {
    static constexpr std::string_view kKept = "-_.!~*'()";
    std::string out;
    // Only a lower bound, since an escaped byte takes three characters; the string grows when
    // needed.
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isAsciiAlnum(c) || kKept.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

} // namespace quorlan
