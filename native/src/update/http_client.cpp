/*
 * Fetches one URL per call with libcurl and streams the body to a caller's sink, and derives the
 * URLs of files that lie beside a given one. get sets up a new handle each time and runs the
 * transfer to its end on the calling thread; receive passes each piece on and keeps any exception
 * until libcurl has returned. No state is shared between calls except the one-time library setup.
 */
#include "update/http_client.h"

#include "update/updater_error.h"

#include <curl/curl.h>
#include <exception>
#include <memory>
#include <mutex>

namespace quorlan::native {
namespace {

constexpr long kConnectTimeoutSeconds = 30;
// A transfer that moves less than one byte a second for a minute is dead.
constexpr long kStallSeconds = 60;
constexpr long kMaxRedirects = 5;

[[noreturn]] void fail(const std::string &text) {
    throw UpdaterError(UpdaterError::Kind::kOther, text);
}

// Threads that arrive during the first call wait until the setup is done, so none uses the library
// half initialised.
void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What receive needs during one transfer. It lives on the stack of get and borrows the sink, which
// works because the transfer ends before get returns.
struct Transfer {
    const HttpClient::Sink *sink;
    std::uint64_t maxBytes;
    std::uint64_t received = 0;
    std::exception_ptr failure;
};

size_t receive(char *data, size_t size, size_t count, void *user) {
    auto *transfer = static_cast<Transfer *>(user);
    const std::size_t length = size * count;
    try {
        // The piece is counted before it is handed on, so the sink never sees a byte of a piece
        // that crosses the limit. With maxBytes 1000 and 900 received, a piece of 100 passes and
        // one of 101 fails.
        transfer->received += length;
        if (transfer->received > transfer->maxBytes)
            fail("the answer is larger than " + std::to_string(transfer->maxBytes) + " bytes");
        (*transfer->sink)(std::string_view(data, length));
        return length;
    } catch (...) {
        // An exception must not unwind through libcurl's C frames, so it is stored here and thrown
        // again by get.
        transfer->failure = std::current_exception();
        return 0; // ends the transfer
    }
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

} // namespace

void HttpClient::get(const std::string &url, const ProxyRoute &route, std::uint64_t maxBytes,
                     const Sink &sink) {
    initialiseOnce();
    CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        fail("cannot start an HTTP request");
    Transfer transfer{&sink, maxBytes, 0, nullptr};
    // Starts empty, so that an untouched buffer shows that libcurl gave no details and the general
    // text for the code is used.
    char errorText[CURL_ERROR_SIZE] = {};
    CURL *handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    // Keeps libcurl from using signals for its timeouts, which would disturb a threaded program.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    // A status of 400 or above becomes a failure; otherwise the server's error page would reach
    // the sink as if it were the file.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Quorlan-updater");
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &receive);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    switch (route.kind) {
    case ProxyRoute::Kind::kEnvironment:
        break; // the transfer library reads the proxy variables itself
    case ProxyRoute::Kind::kDirect:
        curl_easy_setopt(handle, CURLOPT_PROXY, "");
        break;
    case ProxyRoute::Kind::kProxy: {
        const std::string proxy = "http://" + route.hostPort;
        curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str()); // copied by the library
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "");
        break;
    }
    }

    const CURLcode result = curl_easy_perform(handle);
    // This comes first because libcurl reports a stopped sink only as a write error, while the
    // stored exception holds the real reason.
    if (transfer.failure)
        std::rethrow_exception(transfer.failure);
    if (result != CURLE_OK)
        fail("cannot download " + url + ": " +
             (errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(result)));
}

std::string HttpClient::urlBeside(const std::string &url, std::string_view fileName) {
    initialiseOnce();
    UrlHandle parsed(curl_url(), &curl_url_cleanup);
    if (!parsed)
        fail("cannot read URLs");
    if (const CURLUcode code = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0);
        code != CURLUE_OK)
        fail("cannot read the URL " + url + ": " + curl_url_strerror(code));
    char *pathText = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_PATH, &pathText, 0) != CURLUE_OK)
        fail("cannot read the path of " + url);
    std::string path = pathText;
    curl_free(pathText);
    if (path.empty() || path.back() != '/')
        path += '/';
    path += fileName;

    curl_url_set(parsed.get(), CURLUPART_PATH, path.c_str(), 0);
    // A null value removes the part from the URL.
    curl_url_set(parsed.get(), CURLUPART_QUERY, nullptr, 0);
    curl_url_set(parsed.get(), CURLUPART_FRAGMENT, nullptr, 0);
    char *joined = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_URL, &joined, 0) != CURLUE_OK)
        fail("cannot build a URL beside " + url);
    std::string result = joined;
    // The text belongs to libcurl's allocator, so it is copied and then released with curl_free.
    curl_free(joined);
    return result;
}

} // namespace quorlan::native
