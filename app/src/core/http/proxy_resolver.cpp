/*
 * Answers proxy questions from one cache that two lookups fill: a blocking one on demand in
 * findProxy and an awaited one ahead of time in prefetch. Both use the same key and store
 * normalised text, so a finished prefetch spares findProxy its blocking call while the entry is
 * fresh. Prefetches that meet on one key wait for a shared completion, which lookUp settles.
 */
#include "core/http/proxy_resolver.h"

#include "core/async/timeout.h"
#include "core/http/proxy_answer.h"

#include <utility>

namespace quorlan {

namespace {

// Past its time limit a lookup runs on without its caller, perhaps without
// the resolver: this frame owns the function and the URL it works with.
QCoro::Task<std::string> runOwned(ProxyResolver::AsyncLookup lookup, std::string url) {
    co_return co_await lookup(url);
}

} // namespace

ProxyResolver::ProxyResolver(SyncLookup syncLookup, AsyncLookup asyncLookup, const Clock &clock,
                             TimerScheduler &scheduler)
    : syncLookup_(std::move(syncLookup))
    , asyncLookup_(std::move(asyncLookup))
    , clock_(clock)
    , scheduler_(scheduler) {}

std::string ProxyResolver::cacheKey(const QUrl &uri) {
    const QString scheme = uri.scheme();
    const int port = uri.port(scheme == QLatin1String("https") ? 443 : 80);
    return (scheme + QLatin1String("://") + uri.host() + QLatin1Char(':') + QString::number(port))
        .toStdString();
}

bool ProxyResolver::isLoopbackHost(const QString &host) {
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
           host == QLatin1String("::1") || host.startsWith(QLatin1String("127."));
}

// An entry exactly 300 seconds old is already stale.
bool ProxyResolver::isFresh(const std::string &key, Instant now) const {
    const auto it = cache_.find(key);
    return it != cache_.end() && now - it->second.fetchedAt < kCacheTtl;
}

std::string ProxyResolver::findProxy(const QUrl &uri) {
    if (isLoopbackHost(uri.host()))
        return "DIRECT";
    const auto key = cacheKey(uri);
    // Read before the lookup, so the time a slow lookup takes counts towards the entry's age.
    const auto now = clock_.now();
    if (isFresh(key, now))
        return cache_.at(key).answer;
    std::string answer = "DIRECT";
    try {
        if (syncLookup_)
            answer =
                normalizePacAnswer(syncLookup_(uri.toString(QUrl::FullyEncoded).toStdString()));
    } catch (...) {
        answer = "DIRECT";
    }
    cache_.insert_or_assign(key, Entry{answer, now});
    return answer;
}

QCoro::Task<> ProxyResolver::prefetch(QUrl uri) {
    if (!asyncLookup_ || isLoopbackHost(uri.host()))
        co_return;
    const auto key = cacheKey(uri);
    if (isFresh(key, clock_.now()))
        co_return;
    // This copy keeps the completion alive for the await below, since lookUp erases the map's own.
    auto done = inFlight_[key];
    if (!done) {
        // Stored before lookUp starts: a lookup that finishes at once erases the entry within that
        // call, and one stored afterwards would stay and block later lookups.
        done = inFlight_[key] = std::make_shared<Completion<void>>();
        lookUp(key, uri.toString(QUrl::FullyEncoded).toStdString(), done);
    }
    co_await *done;
}

QCoro::Task<> ProxyResolver::lookUp(std::string key, std::string url,
                                    std::shared_ptr<Completion<void>> done) {
    const auto alive = guard_.token();
    std::string answer = "DIRECT";
    try {
        answer = normalizePacAnswer(
            co_await withTimeout(scheduler_, kLookupTimeout, runOwned(asyncLookup_, url)));
    } catch (...) {
        // A time-out, a failed lookup or a lookup that threw before giving
        // its task: a direct connection, cached like any answer.
    }
    // The resolver may be gone after the await, so its members are touched only while the token
    // holds.
    if (alive) {
        cache_.insert_or_assign(key, Entry{answer, clock_.now()});
        inFlight_.erase(key);
    }
    Outcome<void> finished;
    finished.setValue();
    // Settled even without the resolver, or waiting prefetches would hang, and after the cache
    // update, so they find the answer there.
    done->settle(std::move(finished));
}

} // namespace quorlan
