/*
 * Maps the HTTP client's error code to one of a few fixed messages and a time-out flag, and passes
 * the client's own text along as the detail.
 */
#include "core/http/network_failure.h"

namespace quorlan {

NetworkError networkErrorFor(QNetworkReply::NetworkError code, const QString &detail) {
    // Codes the switch does not name keep this general message and do not count as time-outs, so
    // an unlisted code still gives a valid error.
    const char *message = NetworkError::kRequestFailed;
    bool timedOut = false;
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::UnknownNetworkError:
        message = NetworkError::kNoConnection;
        break;
    case QNetworkReply::SslHandshakeFailedError:
        message = NetworkError::kNoSecureConnection;
        break;
    // The peer hung up or spoke something other than HTTP.
    case QNetworkReply::RemoteHostClosedError:
    // Too many redirects, or one from https to plain http, share this message: the server was
    // reached, but no usable reply came of it.
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        message = NetworkError::kConnectionDropped;
        break;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        message = NetworkError::kTimedOut;
        timedOut = true;
        break;
    default:
        break;
    }
    return NetworkError(message, detail.toStdString(), timedOut);
}

} // namespace quorlan
