/*
 * Looks a file name's extension up in a fixed table of lower-case extensions and hands back the
 * matching header value, with a binary fallback.
 */
#include "island/island_content_type.h"

#include <QFileInfo>
#include <array>
#include <utility>

namespace quorlan::island {

namespace {

struct ContentTypeRow {
    const char *extension;
    const char *contentType;
};

// The size must equal the number of rows: more rows do not compile, and fewer would leave null
// entries at the end. Extensions stay in lower case because the lookup compares them exactly.
constexpr std::array<ContentTypeRow, 17> kContentTypes{{
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json; charset=utf-8"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"wasm", "application/wasm"},
    {"map", "application/json; charset=utf-8"},
}};

} // namespace

QByteArray islandContentType(const QString &fileName) {
    // suffix() takes what follows the last dot, so "app.js.map" gives "map" and "LOGO.PNG" gives
    // "png".
    const QString extension = QFileInfo(fileName).suffix().toLower();
    for (const auto &row : kContentTypes) {
        if (extension == QLatin1String(row.extension))
            return QByteArray(row.contentType);
    }
    return QByteArrayLiteral("application/octet-stream");
}

} // namespace quorlan::island
