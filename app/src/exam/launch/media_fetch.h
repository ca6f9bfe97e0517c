#pragma once

#include "core/http/api_config.h"
#include "core/http/transport_request.h"
#include "core/http/transport_response.h"
#include "exam/engine/media/media_downloader.h"

#include <QUrl>
#include <chrono>
#include <functional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <string>

namespace quorlan {
class HttpTransport;
}

namespace quorlan::sitting {

// A question image that was refused or not answered with 200: the reason
// and the address it was asked for.
class MediaHttpError : public std::runtime_error {
public:
    MediaHttpError(const std::string &message, QUrl uri);
    const QUrl &uri() const { return uri_; }

private:
    QUrl uri_;
};

inline constexpr const char *kMediaNeedsNetwork = "images need a network connection here";
inline constexpr const char *kMediaNotHttps = "refusing a non-https image URL";
inline constexpr const char *kMediaApiUrl = "refusing an API URL as an image";
inline constexpr const char *kMediaAnswered = "image download answered ";
inline constexpr std::chrono::seconds kMediaTimeLimit{60};

// Throws MediaHttpError unless `uri` is an https address outside the API
// (the API's host with a path under "/api/").
void checkImageUrl(const ApiConfig &config, const QUrl &uri);

// How one request goes out; the transport's send in the application.
using MediaSend = std::function<QCoro::Task<TransportResponse>(TransportRequest request)>;
MediaSend sendThrough(HttpTransport &transport);

// The one way question images are downloaded: a GET without credentials of
// an https address outside the API, whose every redirect must pass the same
// checks, answered with 200. Without `send` (the built-in fixtures) every
// call fails at once. Transport failures reach the caller unchanged.
MediaDownloader::Fetch fetchMedia(ApiConfig config, MediaSend send);

} // namespace quorlan::sitting
