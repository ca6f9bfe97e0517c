#include "island/island_folder_path.h"

#include <QDir>
#include <QStringDecoder>

namespace quorlan::island {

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

// Strict percent-decoding: every "%" must begin a two-digit hex escape.
std::optional<QByteArray> percentDecode(QByteArrayView encoded) {
    QByteArray decoded;
    decoded.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c != '%') {
            decoded.append(c);
            continue;
        }
        if (i + 2 >= encoded.size())
            return std::nullopt;
        const int high = hexValue(encoded[i + 1]);
        const int low = hexValue(encoded[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded.append(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return decoded;
}

} // namespace

bool isInsideFolder(const QString &folder, const QString &path) {
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.size() > prefix.size() && path.startsWith(prefix);
}

std::optional<QString> resolveIslandFolderPath(const QString &folder, QByteArrayView target) {
    const auto end = target.indexOf('?');
    QByteArrayView path = end >= 0 ? target.first(end) : target;
    const auto fragment = path.indexOf('#');
    if (fragment >= 0)
        path = path.first(fragment);

    const auto bytes = percentDecode(path);
    if (!bytes)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(*bytes);
    if (utf8.hasError() || decoded.contains(QChar(u'\0')))
        return std::nullopt;

    if (decoded.isEmpty() || decoded.endsWith(u'/'))
        decoded += QStringLiteral("index.html");
    if (decoded.startsWith(u'/'))
        decoded.remove(0, 1);

    const QString joined = QDir::cleanPath(folder + u'/' + decoded);
    if (!isInsideFolder(folder, joined))
        return std::nullopt;
    return joined;
}

} // namespace quorlan::island
