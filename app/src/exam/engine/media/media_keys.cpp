/*
 * Derives a file name and a MIME type from a media key alone, without looking at the bytes stored
 * under it.
 */
#include "exam/engine/media/media_keys.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace quorlan {

std::string mediaFileName(std::string_view key) {
    // The size is passed along because a string_view need not end in a null character.
    const auto digest = QCryptographicHash::hash(
        QByteArray(key.data(), static_cast<qsizetype>(key.size())), QCryptographicHash::Sha256);
    return digest.toHex().toStdString();
}

std::string mediaContentType(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kTypes{{
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"svg", "image/svg+xml"},
        {"bmp", "image/bmp"},
    }};
    const auto dot = key.rfind('.');
    if (dot == std::string_view::npos)
        return "image/png";
    // "a/Photo.JPG" gives "jpg" and so "image/jpeg"; a key ending in a dot gives an empty
    // extension and falls through to "image/png".
    std::string extension(key.substr(dot + 1));
    // The unsigned char matters: std::tolower is undefined for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto &[name, type] : kTypes)
        if (name == extension)
            return std::string(type);
    return "image/png";
}

} // namespace quorlan
