#pragma once

#include "exam/engine/media/media_downloader.h"

#include <stdexcept>

namespace quorlan {

class HttpTransport;

// A media download answered with a status other than 2xx.
class MediaFetchFailed : public std::runtime_error {
public:
    explicit MediaFetchFailed(int status);
    int status() const { return status_; }

private:
    int status_;
};

// The application's media fetch: a plain GET of the signed link through the
// transport, under the default deadline. The link carries its own grant, so
// no credentials go with it, and no failure names it.
// `transport` must outlive the returned function and its fetches.
MediaDownloader::Fetch httpMediaFetch(HttpTransport &transport);

} // namespace quorlan
