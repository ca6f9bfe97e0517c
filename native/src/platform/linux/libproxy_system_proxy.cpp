/*
 * Asks libproxy which proxies to use for a URL and joins its answers into one semicolon-separated
 * list. autoProxy gets the factory, made on first use, and passes each answer through listPiece,
 * which reduces a proxy URL to its scheme, host and port.
 */
#include "platform/linux/libproxy_system_proxy.h"

#include <proxy.h>

namespace quorlan::native {

LibproxySystemProxy::~LibproxySystemProxy() {
    if (factory_ != nullptr)
        px_proxy_factory_free(factory_);
}

pxProxyFactory_ *LibproxySystemProxy::factory() {
    // call_once lets concurrent first calls share one factory. If creation gives null, that result
    // stays and autoProxy keeps answering none.
    std::call_once(once_, [this] { factory_ = px_proxy_factory_new(); });
    return factory_;
}

std::optional<ProxySettings> LibproxySystemProxy::settings() {
    ProxySettings settings;
    settings.autoDetect = true;
    return settings;
}

std::string LibproxySystemProxy::listPiece(std::string_view proxy) {
    const std::size_t separator = proxy.find("://");
    if (separator == std::string_view::npos)
        return std::string(proxy);
    const std::string_view scheme = proxy.substr(0, separator);
    if (scheme == "direct")
        return "DIRECT";
    std::string_view authority = proxy.substr(separator + 3);
    // The path is cut first, so an @ inside it is not taken for the end of the credentials; the
    // last @ in what remains is.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    return std::string(scheme) + "://" + std::string(authority);
}

std::optional<AutoProxyAnswer> LibproxySystemProxy::autoProxy(const std::string &url,
                                                              const ProxySettings &) {
    pxProxyFactory *factory = this->factory();
    if (factory == nullptr)
        return std::nullopt;
    char **proxies = px_proxy_factory_get_proxies(factory, url.c_str());
    if (proxies == nullptr)
        return std::nullopt;
    AutoProxyAnswer answer;
    for (char **proxy = proxies; *proxy != nullptr; ++proxy) {
        const std::string piece = listPiece(*proxy);
        // One real proxy anywhere in the list sets the flag; a list of DIRECT alone leaves it
        // unset.
        if (piece != "DIRECT")
            answer.namedProxy = true;
        if (!answer.proxyList.empty())
            answer.proxyList += ';';
        answer.proxyList += piece;
    }
    // The pieces are copies, so libproxy's array can be freed before the answer is returned.
    px_proxy_factory_free_proxies(proxies);
    return answer;
}

} // namespace quorlan::native
