#pragma once

#include <QByteArray>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace quorlan {

// One HTTP request as the transport sends it.
struct TransportRequest {
    QByteArray method;
    QUrl uri; // absolute
    // Sent in this order; a later entry replaces an earlier one of the same name.
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    // Absent: no body at all (as opposed to an empty one).
    std::optional<QByteArray> body;
    // The deadline of the whole exchange, redirects included.
    std::chrono::milliseconds timeout{};
    // Sees every redirect's target before it is followed; whatever it throws
    // ends the exchange and reaches the caller. None: every usable redirect
    // is followed.
    std::function<void(const QUrl &next)> checkRedirect;
};

} // namespace quorlan
