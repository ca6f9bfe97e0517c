/*
 * Maps the target of a request to a file path by text alone, without touching the disk, and then
 * refuses a result that leaves the folder.
 */
#include "island/island_folder_path.h"

#include <QDir>
#include <qn/toolkit/strict_percent.h>
#include <qn/toolkit/strict_utf8.h>
#include <string_view>

namespace quorlan::island {

bool isInsideFolder(const QString &folder, const QString &path) {
    // The closing slash keeps a sibling out: "/srv/pages-old/a.js" does not start with
    // "/srv/pages/".
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.size() > prefix.size() && path.startsWith(prefix);
}

std::optional<QString> resolveIslandFolderPath(const QString &folder, QByteArrayView target) {
    // Query and fragment are cut before decoding, so an escaped "%3F" stays part of the file name.
    const auto end = target.indexOf('?');
    QByteArrayView path = end >= 0 ? target.first(end) : target;
    const auto fragment = path.indexOf('#');
    if (fragment >= 0)
        path = path.first(fragment);

    const auto bytes = qn::percentDecodedStrict(
        std::string_view(path.data(), static_cast<std::size_t>(path.size())));
    if (!bytes || bytes->find('\0') != std::string::npos)
        return std::nullopt;
    const std::optional<QString> text = qn::fromUtf8Strict(*bytes);
    if (!text)
        return std::nullopt;
    QString decoded = *text;

    if (decoded.isEmpty() || decoded.endsWith(u'/'))
        decoded += QStringLiteral("index.html");
    if (decoded.startsWith(u'/'))
        decoded.remove(0, 1);

    // cleanPath folds ".." before the check: with the folder "/srv/pages", "/../a.js" becomes
    // "/srv/a.js" and is refused, while "/sub/?v=1" becomes "/srv/pages/sub/index.html".
    const QString joined = QDir::cleanPath(folder + u'/' + decoded);
    if (!isInsideFolder(folder, joined))
        return std::nullopt;
    return joined;
}

} // namespace quorlan::island
