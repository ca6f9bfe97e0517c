#pragma once

#include "core/http/api_exception.h"

#include <QNetworkReply>
#include <QString>

namespace quorlan {

// The user-facing failure for an exchange that the HTTP client ended
// without a usable reply: socket, TLS, protocol, time-out or anything else.
// `detail` (the client's own text) becomes the cause.
NetworkError networkErrorFor(QNetworkReply::NetworkError code, const QString &detail);

} // namespace quorlan
