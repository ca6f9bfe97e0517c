/*
 * Answers which proxy a URL should use, asking the system only when no fresh answer is stored. The
 * URL is parsed and checked first, then reduced to a scheme, host and port key, so paths of one
 * site share an answer. On a miss, automatic configuration is tried before the manual proxy, and
 * the result is stored with its time. The mutex guards only the cache, so the system object can be
 * called from several threads at once.
 */
#include "proxy/proxy_lookup.h"

#include "ffi/ffi_error.h"
#include "platform/linux/libproxy_system_proxy.h"
#include "proxy/proxy_parsers.h"
#include "proxy/url.h"

#include <algorithm>
#include <array>

namespace quorlan::native {
namespace {

constexpr std::array<std::string_view, 4> kSchemes = {"http", "https", "ws", "wss"};

[[noreturn]] void refuse(const std::string &message) {
    throw FfiError(Status::kBadArgument, message);
}

} // namespace

ProxyLookup::ProxyLookup(std::unique_ptr<SystemProxy> system, Clock now)
    : system_(std::move(system))
    , now_(std::move(now)) {}

std::string ProxyLookup::proxyFor(std::string_view text) {
    const UrlParse parse = parseUrl(text);
    if (!parse.url)
        refuse("not a URL (" + parse.error + ")");
    const Url &url = *parse.url;
    if (std::find(kSchemes.begin(), kSchemes.end(), url.scheme) == kSchemes.end())
        refuse("unsupported URL scheme " + url.scheme);
    if (url.host.empty())
        refuse("the URL has no host");
    const unsigned port = url.port ? *url.port : *Url::defaultPort(url.scheme);

    const std::string key = url.scheme + "://" + url.host + ":" + std::to_string(port);
    {
        std::lock_guard lock(mutex_);
        // An entry aged exactly 300 s is already stale; it is asked for again and then overwritten
        // below.
        if (const auto entry = cache_.find(key);
            entry != cache_.end() && now_() - entry->second.stored < kFreshFor)
            return entry->second.answer;
    }
    // The system is asked without the lock: a slow detection must not hold
    // up other hosts. Two look-ups of one key may race; the later one stays.
    std::string answer = lookUp(std::string(text), url.scheme, url.host, port);
    std::lock_guard lock(mutex_);
    cache_.insert_or_assign(key, Entry{answer, now_()});
    return answer;
}

std::string ProxyLookup::lookUp(const std::string &url, std::string_view scheme,
                                const std::string &host, unsigned port) {
    ProxySettings settings;
    // Unreadable settings count as automatic detection. If that fails too, no manual proxy is set
    // and the answer is "DIRECT".
    if (std::optional<ProxySettings> read = system_->settings())
        settings = std::move(*read);
    else
        settings.autoDetect = true;

    if (settings.autoDetect || settings.scriptUrl) {
        if (const std::optional<AutoProxyAnswer> automatic = system_->autoProxy(url, settings)) {
            if (!automatic->namedProxy)
                return "DIRECT";
            return ProxyParsers::formatPacAnswer(
                ProxyParsers::parseProxyList(automatic->proxyList, scheme));
        }
    }
    if (!settings.manualProxy)
        return "DIRECT";
    // The bypass list applies to the manual proxy only; an automatic answer has returned before
    // this point.
    if (ProxyParsers::bypassMatches(settings.bypass.value_or(""), host, port))
        return "DIRECT";
    return ProxyParsers::formatPacAnswer(
        ProxyParsers::parseProxyList(*settings.manualProxy, scheme));
}

ProxyLookup &ProxyLookup::process() {
    static ProxyLookup lookup(std::make_unique<LibproxySystemProxy>(),
                              [] { return std::chrono::steady_clock::now(); });
    return lookup;
}

} // namespace quorlan::native
