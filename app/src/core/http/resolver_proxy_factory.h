#pragma once

#include <QNetworkProxyFactory>

namespace quorlan {

class ProxyResolver;

// Tells the HTTP client the proxy of each connection from the resolver's
// answer. The client uses the first entry of the list it can use.
class ResolverProxyFactory final : public QNetworkProxyFactory {
public:
    // The resolver must outlive the factory.
    explicit ResolverProxyFactory(ProxyResolver &resolver);

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override;

private:
    ProxyResolver &resolver_;
};

} // namespace quorlan
