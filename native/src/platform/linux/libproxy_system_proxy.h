#pragma once

#include "proxy/system_proxy.h"

#include <mutex>

struct pxProxyFactory_;

namespace quorlan::native {

// The desktop's proxy configuration through libproxy, which itself reads
// the desktop settings, PAC scripts, WPAD and the proxy environment
// variables and applies their bypass lists. To the look-up this is always
// automatic configuration; libproxy's answers become a proxy list
// ("direct://" as DIRECT, credentials and paths dropped).
class LibproxySystemProxy : public SystemProxy {
public:
    LibproxySystemProxy() = default;
    ~LibproxySystemProxy() override;
    LibproxySystemProxy(const LibproxySystemProxy &) = delete;
    LibproxySystemProxy &operator=(const LibproxySystemProxy &) = delete;

    std::optional<ProxySettings> settings() override;
    std::optional<AutoProxyAnswer> autoProxy(const std::string &url,
                                             const ProxySettings &settings) override;

    // One libproxy answer ("http://user@host:port/") as a proxy-list piece
    // ("http://host:port", or DIRECT).
    static std::string listPiece(std::string_view proxy);

private:
    // Made on first use and kept: it caches configuration and PAC scripts.
    pxProxyFactory_ *factory();

    std::once_flag once_;
    pxProxyFactory_ *factory_ = nullptr;
};

} // namespace quorlan::native
