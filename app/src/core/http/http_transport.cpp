#include "core/http/http_transport.h"

#include "core/async/completion.h"
#include "core/http/api_exception.h"
#include "core/http/network_failure.h"
#include "core/http/proxy_resolver.h"
#include "core/http/resolver_proxy_factory.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <algorithm>
#include <qcoro/qcoronetworkreply.h>
#include <utility>

namespace quorlan {

namespace {

// Headers that carry a credential of the origin they were sent to.
bool isCredential(const QByteArray &name) {
    const QByteArray lower = name.toLower();
    return lower == "authorization" || lower == "x-lockdown-session";
}

bool isFollowedRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl &a, const QUrl &b) {
    return a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// Qt reports an HTTP status of 400 or more as an error of its own. Such an
// error stands for a whole reply the server did send, and the reply is the
// caller's to judge; any other error means the exchange broke.
bool isStatusError(QNetworkReply::NetworkError error, int status) {
    if (status < 400)
        return false;
    switch (error) {
    case QNetworkReply::ProtocolInvalidOperationError:    // 400, 418
    case QNetworkReply::ProxyAuthenticationRequiredError: // 407
        return true;
    default:
        return (error >= QNetworkReply::ContentAccessDenied &&
                error <= QNetworkReply::UnknownContentError) ||
               (error >= QNetworkReply::InternalServerError &&
                error <= QNetworkReply::UnknownServerError);
    }
}

TransportResponse readReply(QNetworkReply &reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply.error();
    if (!status.isValid() ||
        (error != QNetworkReply::NoError && !isStatusError(error, status.toInt())))
        throw networkErrorFor(error, reply.errorString());
    TransportResponse response;
    response.statusCode = status.toInt();
    for (const auto &[name, value] : reply.rawHeaderPairs()) {
        auto [it, inserted] = response.headers.try_emplace(name.toLower(), value);
        if (!inserted)
            it->second += ", " + value;
    }
    response.body = reply.readAll();
    return response;
}

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

} // namespace

struct HttpTransport::Call {
    Completion<TransportResponse> result;
    bool pastDeadline = false;
    bool connectTimedOut = false;
    QPointer<QNetworkReply> reply; // the request open right now, if any
    TimerHandle connectTimer;
};

HttpTransport::HttpTransport(ApiConfig config, ProxyResolver &resolver, TimerScheduler &scheduler)
    : config_(std::move(config))
    , resolver_(resolver)
    , scheduler_(scheduler) {}

HttpTransport::~HttpTransport() {
    guard_.invalidate();
    if (!client_)
        return;
    // Aborting settles each open exchange now, while its reply still exists;
    // the exchanges see the transport gone and touch nothing of it.
    for (auto *reply : client_->findChildren<QNetworkReply *>())
        reply->abort();
}

QNetworkAccessManager &HttpTransport::client() {
    if (!client_) {
        client_ = std::make_unique<QNetworkAccessManager>();
        client_->setProxyFactory(new ResolverProxyFactory(resolver_));
        client_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        // Qt keeps at most six connections per HTTP/1.1 host, as wanted
        // (config_.maxConnectionsPerHost()); further requests queue for one.
    }
    return *client_;
}

QCoro::Task<TransportResponse> HttpTransport::send(TransportRequest request) {
    auto call = std::make_shared<Call>();
    const std::string path = request.uri.path().toStdString();
    const TimerHandle deadline = scheduler_.schedule(request.timeout, [call, path] {
        call->pastDeadline = true;
        // Settle first, so that the aborted request below cannot settle the
        // call with its own, lesser failure.
        call->result.fail(
            std::make_exception_ptr(NetworkError(NetworkError::kTimedOut, path, true)));
        if (call->reply)
            call->reply->abort();
    });
    settleFrom(std::shared_ptr<Completion<TransportResponse>>(call, &call->result),
               exchange(call, std::move(request)));
    co_await call->result;
    co_return call->result.outcome().take();
}

QCoro::Task<TransportResponse> HttpTransport::exchange(std::shared_ptr<Call> call,
                                                       TransportRequest request) {
    const auto alive = guard_.token();
    const bool follows = request.method == "GET";
    QUrl url = request.uri;
    for (int redirects = 0;; ++redirects) {
        // Fill the proxy cache off the UI thread so the client's synchronous
        // choice for this address is a cache hit.
        co_await resolver_.prefetch(url);
        if (!alive)
            throw NetworkError(NetworkError::kRequestFailed, "the transport was closed");
        if (call->pastDeadline)
            co_return TransportResponse{};

        const std::unique_ptr<QNetworkReply, ReplyDeleter> reply(open(request, url));
        call->reply = reply.get();
        watchConnecting(reply.get(), call);
        co_await reply.get();
        call->reply = nullptr;
        call->connectTimer.cancel();
        if (call->pastDeadline)
            co_return TransportResponse{};
        if (!alive)
            throw NetworkError(NetworkError::kRequestFailed, "the transport was closed");
        if (call->connectTimedOut)
            throw NetworkError(NetworkError::kNoConnection, "the connection was not made in time");

        auto response = readReply(*reply);
        if (!follows || !isFollowedRedirect(response.statusCode))
            co_return response;
        const auto location = response.header("location");
        if (!location)
            throw NetworkError(NetworkError::kConnectionDropped, "redirect without a location");
        if (redirects == kMaxRedirects)
            throw NetworkError(NetworkError::kConnectionDropped, "too many redirects");
        const QUrl next = url.resolved(QUrl::fromEncoded(*location));
        if (!next.isValid() ||
            (next.scheme() != QLatin1String("http") && next.scheme() != QLatin1String("https")))
            throw NetworkError(NetworkError::kConnectionDropped,
                               "redirect to an unusable address: " + location->toStdString());
        if (request.checkRedirect)
            request.checkRedirect(next);
        // The bearer token and the lockdown session belong to the origin
        // they were sent to.
        if (!sameOrigin(url, next)) {
            std::erase_if(request.headers,
                          [](const auto &header) { return isCredential(header.first); });
        }
        url = next;
    }
}

QNetworkReply *HttpTransport::open(const TransportRequest &request, const QUrl &url) {
    QNetworkRequest out(url);
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    out.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute,
                     int(config_.idleTimeout().count()));
    // No cookies and no remembered credentials: the API authenticates with
    // its own header only.
    out.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    out.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    out.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    out.setRawHeader("User-Agent",
                     "Quorlan-Windows/" + QByteArray(config_.appVersion().data(),
                                                     qsizetype(config_.appVersion().size())));
    for (const auto &[name, value] : request.headers)
        out.setRawHeader(name, value);

    if (request.body) {
        out.setHeader(QNetworkRequest::ContentLengthHeader, request.body->size());
        return client().sendCustomRequest(out, request.method, *request.body);
    }
    if (request.method != "GET" && request.method != "HEAD")
        out.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    return client().sendCustomRequest(out, request.method, static_cast<QIODevice *>(nullptr));
}

void HttpTransport::watchConnecting(QNetworkReply *reply, const std::shared_ptr<Call> &call) {
    const std::weak_ptr<Call> weak = call;
    const auto connectTimeout = config_.connectTimeout();
    TimerScheduler &scheduler = scheduler_;
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply,
                     [weak, connectTimeout, &scheduler] {
                         const auto call = weak.lock();
                         if (!call)
                             return;
                         call->connectTimer = scheduler.schedule(connectTimeout, [weak] {
                             const auto call = weak.lock();
                             if (!call || !call->reply)
                                 return;
                             call->connectTimedOut = true;
                             call->reply->abort();
                         });
                     });
    // Any sign of an open connection ends the wait for one.
    const auto connected = [weak] {
        if (const auto call = weak.lock())
            call->connectTimer.cancel();
    };
    QObject::connect(reply, &QNetworkReply::encrypted, reply, connected);
    QObject::connect(reply, &QNetworkReply::requestSent, reply, connected);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, connected);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, connected);
}

} // namespace quorlan
