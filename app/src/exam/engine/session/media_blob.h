#pragma once

#include <QByteArray>
#include <string>

namespace quorlan {

// The plain bytes of one question or option image.
struct MediaBlob {
    std::string key{};
    std::string contentType{}; // MIME type
    QByteArray bytes{};
};

} // namespace quorlan
