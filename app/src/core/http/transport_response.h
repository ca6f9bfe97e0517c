#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <map>
#include <optional>

namespace quorlan {

// One whole HTTP reply, whatever its status.
struct TransportResponse {
    int statusCode = 0;
    // Lower-case names; a header that came several times holds its values
    // joined with ", ".
    std::map<QByteArray, QByteArray> headers;
    QByteArray body;

    // The value under `name`, matched without regard to case.
    std::optional<QByteArray> header(QByteArrayView name) const;
};

} // namespace quorlan
