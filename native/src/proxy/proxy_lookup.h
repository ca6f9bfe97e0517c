#pragma once

#include "proxy/system_proxy.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace quorlan::native {

// The proxy for a URL as a PAC-style answer, from the system's settings,
// kept per scheme, host and port for 300 s. A failed look-up is not an
// error: it answers "DIRECT", and that answer is kept as well.
class ProxyLookup {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::seconds kFreshFor{300};

    ProxyLookup(std::unique_ptr<SystemProxy> system, Clock now);

    // Throws FfiError (bad argument) for a URL it does not look up.
    std::string proxyFor(std::string_view url);

    // The process's look-up over the system configuration.
    static ProxyLookup &process();

private:
    struct Entry {
        std::string answer;
        std::chrono::steady_clock::time_point stored;
    };

    std::string lookUp(const std::string &url, std::string_view scheme, const std::string &host,
                       unsigned port);

    std::unique_ptr<SystemProxy> system_;
    Clock now_;
    std::mutex mutex_;
    std::map<std::string, Entry> cache_;
};

} // namespace quorlan::native
