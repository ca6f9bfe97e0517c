/*
 * Finds a header by lower-casing the name asked for, because stored names are lower-case.
 */
#include "core/http/transport_response.h"

namespace quorlan {

std::optional<QByteArray> TransportResponse::header(QByteArrayView name) const {
    const auto it = headers.find(name.toByteArray().toLower());
    if (it == headers.end())
        return std::nullopt;
    return it->second;
}

} // namespace quorlan
