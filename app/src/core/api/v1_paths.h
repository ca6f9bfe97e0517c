#pragma once

#include "core/models/ordered_map.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quorlan {

// Module id -> content hash of the module contents a client already holds,
// in the order the client lists them.
using ContentHashes = OrderedMap<std::int64_t, std::string>;

// Paths of the backend operations, relative to the configured origin.
class V1Paths {
public:
    static constexpr std::string_view kPrefix = "/api/desktop/v1";

    static std::string authLogin();
    static std::string authRefresh();
    static std::string home();

    static std::string pastpaperOpen(std::int64_t practiceTestId);
    static std::string pastpaperStart(std::int64_t attemptId);
    static std::string pastpaperSync(std::int64_t attemptId);
    static std::string pastpaperSubmit(std::int64_t attemptId);
    static std::string pastpaperPause(std::int64_t attemptId);
    static std::string pastpaperResume(std::int64_t attemptId);
    // The bare result path when `have` is empty, else "?have=" and the
    // entries "id:hash" joined by "," as one encoded query component.
    static std::string pastpaperResult(std::int64_t attemptId, const ContentHashes &have = {});
    static std::string pastpaperReportPdf(std::int64_t attemptId);
    static std::string pastpaperCertificatePdf(std::int64_t attemptId);

    static std::string midtermPrepare(std::int64_t midtermId);
    static std::string midtermOpen(std::int64_t attemptId);
    static std::string midtermSync(std::int64_t attemptId);
    static std::string midtermSubmit(std::int64_t attemptId);
    static std::string midtermOffscreen(std::int64_t attemptId);
    static std::string midtermChallenge(std::int64_t attemptId);
    static std::string midtermSession(std::int64_t attemptId);
    static std::string midtermResult(std::int64_t attemptId);
    static std::string midtermCertificatePdf(std::string_view certificateCode);
    static std::string midtermErrorReportPdf(std::int64_t attemptId);

    static std::string annotationWrite();
    static std::string questionReport();
    // `kind` is the attempt kind's wire name ("pastpaper" or "midterm").
    static std::string media(std::string_view kind, std::int64_t attemptId);

    // Query component form: letters, digits and - . _ ~ stay, a space becomes
    // "+", every other UTF-8 byte becomes "%XX".
    static std::string encodeQueryComponent(std::string_view text);
    // URI component form: letters, digits and - _ . ! ~ * ' ( ) stay, every
    // other UTF-8 byte (the space included) becomes "%XX".
    static std::string encodeUriComponent(std::string_view text);
};

} // namespace quorlan
