/*
 * Downloads question images through a send function given by the caller. The address is checked
 * before anything goes out, the same check is attached to the request for redirects, and only then
 * is the answer's status looked at.
 */
#include "exam/launch/media_fetch.h"

#include "core/http/http_transport.h"

#include <utility>

namespace quorlan::sitting {

namespace {

// The parameters are taken by value because the coroutine may outlive the callable that started
// it. Refusals are thrown inside it and so reach the caller through the awaited task.
QCoro::Task<QByteArray> download(ApiConfig config, MediaSend send, QUrl uri) {
    if (!send)
        throw MediaHttpError(kMediaNeedsNetwork, uri);
    checkImageUrl(config, uri);
    TransportRequest request;
    request.method = "GET";
    request.uri = uri;
    request.timeout = kMediaTimeLimit;
    // A redirect could lead a signed link anywhere: each hop is held to the
    // rules of the first address before it is followed.
    request.checkRedirect = [config](const QUrl &next) { checkImageUrl(config, next); };
    auto exchange = send(std::move(request));
    const TransportResponse response = co_await std::move(exchange);
    if (response.statusCode != 200)
        throw MediaHttpError(kMediaAnswered + std::to_string(response.statusCode), uri);
    co_return response.body;
}

} // namespace

MediaHttpError::MediaHttpError(const std::string &message, QUrl uri)
    : std::runtime_error(message)
    , uri_(std::move(uri)) {}

void checkImageUrl(const ApiConfig &config, const QUrl &uri) {
    if (uri.scheme() != QLatin1String("https"))
        throw MediaHttpError(kMediaNotHttps, uri);
    // On the API's host "/api/x" is refused while "/images/x" passes; on another host both pass.
    if (uri.host().compare(config.origin().host(), Qt::CaseInsensitive) == 0 &&
        uri.path().startsWith(QLatin1String("/api/")))
        throw MediaHttpError(kMediaApiUrl, uri);
}

MediaSend sendThrough(HttpTransport &transport) {
    // Captured by reference: the transport must outlive the returned function and its copies.
    return [&transport](TransportRequest request) { return transport.send(std::move(request)); };
}

MediaDownloader::Fetch fetchMedia(ApiConfig config, MediaSend send) {
    return [config = std::move(config), send = std::move(send)](QUrl uri) {
        return download(config, send, std::move(uri));
    };
}

} // namespace quorlan::sitting
