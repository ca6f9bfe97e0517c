#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quorlan::native {

// How a request reaches its server. The route is always chosen by the caller
// and handed to each request: nothing changes the process environment.
struct ProxyRoute {
    enum class Kind {
        kEnvironment, // the proxy variables the user had set when the process began
        kDirect,      // no proxy, whatever the environment says
        kProxy,       // through the HTTP proxy hostPort
    };
    Kind kind = Kind::kDirect;
    std::string hostPort;

    friend bool operator==(const ProxyRoute &, const ProxyRoute &) = default;
};

// Plain HTTP(S) GETs for the updater, with certificate checks, redirects
// within http and https, and timeouts for a dead connection.
class HttpClient {
public:
    // Receives the body in pieces; an exception thrown here ends the request
    // and is thrown again by get().
    using Sink = std::function<void(std::string_view piece)>;

    // Fetches url through route into sink. A body longer than maxBytes, an
    // HTTP error status or a transport failure throws UpdaterError.
    static void get(const std::string &url, const ProxyRoute &route, std::uint64_t maxBytes,
                    const Sink &sink);

    // The URL of fileName in the folder that url names: a url that does not
    // end in "/" names a folder all the same; its query and fragment go.
    static std::string urlBeside(const std::string &url, std::string_view fileName);
};

} // namespace quorlan::native
