/*
 * Connects Qt's proxy query to the resolver; findProxy supplies the normalised text
 * proxiesFromAnswer needs, and may block without a fresh entry.
 */
#include "core/http/resolver_proxy_factory.h"

#include "core/http/proxy_answer.h"
#include "core/http/proxy_resolver.h"

namespace quorlan {

ResolverProxyFactory::ResolverProxyFactory(ProxyResolver &resolver)
    : resolver_(resolver) {}

QList<QNetworkProxy> ResolverProxyFactory::queryProxy(const QNetworkProxyQuery &query) {
    return proxiesFromAnswer(resolver_.findProxy(query.url()));
}

} // namespace quorlan
