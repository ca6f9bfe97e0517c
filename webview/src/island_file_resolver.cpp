#include "island_file_resolver.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <qn/toolkit/strict_utf8.h>
#include <string>

namespace quorlan::webview {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Every '%' must start two hex digits. A lenient decoder turns "%zz" into
// some byte and swallows a NUL beside '%', so a path could name a file other
// than the one it spells.
std::optional<std::string> percentDecodedStrict(std::string_view encoded) {
    std::string decoded;
    decoded.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            decoded.push_back(encoded[i]);
            continue;
        }
        if (encoded.size() - i < 3)
            return std::nullopt;
        const int high = hexValue(encoded[i + 1]);
        const int low = hexValue(encoded[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return decoded;
}

} // namespace

IslandFileResolver::IslandFileResolver(QString islandFolder)
    : folder_(std::move(islandFolder)) {}

IslandFileResolver::Result IslandFileResolver::resolve(std::string_view encodedPath) const {
    if (!encodedPath.starts_with('/'))
        return {Status::Refused, {}};
    const std::optional<std::string> decoded = percentDecodedStrict(encodedPath);
    if (!decoded || decoded->find('\0') != std::string::npos)
        return {Status::Refused, {}};
    const std::optional<QString> path = qn::fromUtf8Strict(*decoded);
    if (!path)
        return {Status::Refused, {}};

    QStringList segments;
    for (const QString &segment : path->split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".."))
            return {Status::Refused, {}};
        if (segment != QLatin1String("."))
            segments.append(segment);
    }
    if (segments.isEmpty())
        return {Status::NotFound, {}};

    const QString folder = QFileInfo(folder_).canonicalFilePath();
    if (folder.isEmpty())
        return {Status::NotFound, {}};
    // Links are followed first, so a link anywhere on the way that leads
    // out of the folder is caught by the prefix test.
    const QFileInfo file(folder + QLatin1Char('/') + segments.join(QLatin1Char('/')));
    const QString canonical = file.canonicalFilePath();
    if (canonical.isEmpty())
        return {Status::NotFound, {}};
    if (!canonical.startsWith(folder + QLatin1Char('/')))
        return {Status::Refused, {}};
    if (!QFileInfo(canonical).isFile())
        return {Status::NotFound, {}};
    return {Status::Found, canonical};
}

} // namespace quorlan::webview
