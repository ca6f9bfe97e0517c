#pragma once

#include "core/async/life_guard.h"
#include "core/clock/timer_scheduler.h"
#include "core/http/api_config.h"
#include "core/http/transport_request.h"
#include "core/http/transport_response.h"

#include <memory>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class QNetworkReply;

namespace quorlan {

class ProxyResolver;

// Sends one request and gives back the whole reply, under a hard deadline per
// request, through one HTTP client whose proxy the resolver chooses for each
// connection. Any HTTP status is a reply; only an exchange that produced no
// usable reply fails, always with NetworkError. UI thread only.
class HttpTransport {
public:
    static constexpr int kMaxRedirects = 5;

    // `resolver` and `scheduler` must outlive the transport.
    HttpTransport(ApiConfig config, ProxyResolver &resolver, TimerScheduler &scheduler);
    HttpTransport(const HttpTransport &) = delete;
    HttpTransport &operator=(const HttpTransport &) = delete;
    // Requests still open fail with NetworkError.
    ~HttpTransport();

    // Settled once: by the reply, by a failure or by the deadline, whichever
    // comes first. Only GET follows redirects; a redirect to another origin
    // leaves the Authorization header behind.
    QCoro::Task<TransportResponse> send(TransportRequest request);

    const ApiConfig &config() const { return config_; }

private:
    struct Call;

    QCoro::Task<TransportResponse> exchange(std::shared_ptr<Call> call, TransportRequest request);
    QNetworkReply *open(const TransportRequest &request, const QUrl &url);
    void watchConnecting(QNetworkReply *reply, const std::shared_ptr<Call> &call);
    QNetworkAccessManager &client();

    ApiConfig config_;
    ProxyResolver &resolver_;
    TimerScheduler &scheduler_;
    std::unique_ptr<QNetworkAccessManager> client_;
    LifeGuard guard_;
};

} // namespace quorlan
