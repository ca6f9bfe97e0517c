#pragma once

#include <QByteArray>
#include <QString>

namespace quorlan::island {

// The content type of an island file, by its extension in any case;
// "application/octet-stream" for an extension the pages do not use.
QByteArray islandContentType(const QString &fileName);

} // namespace quorlan::island
