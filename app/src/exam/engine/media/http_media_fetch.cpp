/*
 * Adapts a transport to the downloader's fetch function: one GET per call, giving the body or
 * throwing.
 */
#include "exam/engine/media/http_media_fetch.h"

#include "core/http/http_transport.h"

#include <chrono>
#include <string>
#include <utility>

namespace quorlan {

namespace {

constexpr std::chrono::seconds kDeadline{25};

// The url is taken by value so the coroutine owns it while it is suspended.
QCoro::Task<QByteArray> fetchOver(HttpTransport &transport, QUrl url) {
    TransportRequest request;
    request.method = "GET";
    request.uri = std::move(url);
    request.timeout = kDeadline;
    auto exchange = transport.send(std::move(request));
    const auto response = co_await std::move(exchange);
    // A 204 passes with whatever body it has; a 304 throws.
    if (response.statusCode < 200 || response.statusCode > 299)
        throw MediaFetchFailed(response.statusCode);
    co_return response.body;
}

} // namespace

MediaFetchFailed::MediaFetchFailed(int status)
    : std::runtime_error("media download answered HTTP " + std::to_string(status))
    , status_(status) {}

MediaDownloader::Fetch httpMediaFetch(HttpTransport &transport) {
    // A running fetch holds its own url and transport reference, so it does not depend on the
    // function object that started it.
    return [&transport](QUrl url) { return fetchOver(transport, std::move(url)); };
}

} // namespace quorlan
