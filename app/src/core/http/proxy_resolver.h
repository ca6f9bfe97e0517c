#pragma once

#include "core/async/completion.h"
#include "core/async/life_guard.h"
#include "core/clock/clock.h"
#include "core/clock/timer_scheduler.h"

#include <QUrl>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <qcoro/qcorotask.h>
#include <string>

namespace quorlan {

// Chooses the proxy of each connection. The system's answer may take seconds
// (automatic proxy discovery), so answers are cached per scheme, host and port
// and the transport fills the cache in the background (prefetch) before each
// request; the synchronous choice (findProxy) is then a cache hit. Every
// failure, time-out or odd answer falls back to a direct connection, and that
// fallback is cached like any answer. UI thread only.
class ProxyResolver {
public:
    // URL text -> answer text ("DIRECT", "PROXY host:port; ..."). May block.
    using SyncLookup = std::function<std::string(const std::string &url)>;
    // The same, answered later off the UI thread; the task may fail.
    using AsyncLookup = std::function<QCoro::Task<std::string>(const std::string &url)>;

    static constexpr std::chrono::seconds kCacheTtl{300};
    static constexpr std::chrono::seconds kLookupTimeout{20};

    // `clock` and `scheduler` must outlive the resolver and every prefetch.
    ProxyResolver(SyncLookup syncLookup, AsyncLookup asyncLookup, const Clock &clock,
                  TimerScheduler &scheduler);
    ProxyResolver(const ProxyResolver &) = delete;
    ProxyResolver &operator=(const ProxyResolver &) = delete;

    // The normalised answer for a connection to `uri`, looked up
    // synchronously when the cache has no fresh one. Loopback: "DIRECT".
    std::string findProxy(const QUrl &uri);

    // Completes when the cache holds an answer for `uri`, or at once when no
    // asynchronous lookup is possible. Concurrent prefetches of one key share
    // one lookup. Never fails.
    QCoro::Task<> prefetch(QUrl uri);

    // "scheme://host:port", the port being the effective one.
    static std::string cacheKey(const QUrl &uri);
    static bool isLoopbackHost(const QString &host);

private:
    struct Entry {
        std::string answer;
        Instant fetchedAt;
    };

    bool isFresh(const std::string &key, Instant now) const;
    QCoro::Task<> lookUp(std::string key, std::string url, std::shared_ptr<Completion<void>> done);

    SyncLookup syncLookup_;
    AsyncLookup asyncLookup_;
    const Clock &clock_;
    TimerScheduler &scheduler_;
    std::map<std::string, Entry> cache_;
    std::map<std::string, std::shared_ptr<Completion<void>>> inFlight_;
    LifeGuard guard_;
};

} // namespace quorlan
