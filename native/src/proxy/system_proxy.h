#pragma once

#include <optional>
#include <string>

namespace quorlan::native {

// The user's proxy settings as the look-up reads them.
struct ProxySettings {
    bool autoDetect = false;
    std::optional<std::string> scriptUrl;
    std::optional<std::string> manualProxy;
    std::optional<std::string> bypass;
};

// What automatic configuration prescribed for one URL: a proxy list, or
// going direct.
struct AutoProxyAnswer {
    bool namedProxy = false;
    std::string proxyList;
};

// The system's proxy configuration. The real one is libproxy; tests give a
// fake.
class SystemProxy {
public:
    virtual ~SystemProxy() = default;

    // The user's settings; none when they cannot be read.
    virtual std::optional<ProxySettings> settings() = 0;
    // Automatic configuration (detection and/or a script) for url under
    // settings; none when it fails or times out.
    virtual std::optional<AutoProxyAnswer> autoProxy(const std::string &url,
                                                     const ProxySettings &settings) = 0;
};

} // namespace quorlan::native
