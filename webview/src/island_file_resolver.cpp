#include "island_file_resolver.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <qn/toolkit/strict_percent.h>
#include <qn/toolkit/strict_utf8.h>
#include <string>

namespace quorlan::webview {

IslandFileResolver::IslandFileResolver(QString islandFolder)
    : folder_(std::move(islandFolder)) {}

IslandFileResolver::Result IslandFileResolver::resolve(std::string_view encodedPath) const {
    if (!encodedPath.starts_with('/'))
        return {Status::Refused, {}};
    const std::optional<std::string> decoded = qn::percentDecodedStrict(encodedPath);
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
