#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace quorlan::island {

// The file inside `folder` (absolute and clean) that a request path names:
// the path (its query and fragment cut off) is percent-decoded as UTF-8, an
// empty path or one ending in "/" names that folder's "index.html", one
// leading "/" is dropped and the rest joined to the folder and cleaned.
// Nothing for a malformed escape, invalid UTF-8, a NUL, the folder itself
// or anything outside it. Links are not followed here: the server checks
// the file's real place before it reads it.
std::optional<QString> resolveIslandFolderPath(const QString &folder, QByteArrayView target);

// Whether `path` (clean, absolute) lies strictly inside `folder`.
bool isInsideFolder(const QString &folder, const QString &path);

} // namespace quorlan::island
