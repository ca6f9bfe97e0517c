#pragma once

#include "update/apply_helper.h"
#include "update/release_feed.h"
#include "update/updater.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quorlan::native {

// The library's update service behind the update exports: checks the
// arguments, remembers the one update that the last check found, runs one
// download at a time with a progress value, refuses to apply during a
// lockdown, and turns updater failures into statuses. Failures throw FfiError.
class UpdateService {
public:
    struct Environment {
        // The running program; none when unknown.
        std::function<std::optional<std::filesystem::path>()> exePath;
        // Where downloaded packages go; none when the user's folders are unknown.
        std::function<std::optional<std::filesystem::path>()> packageFolder;
        // The proxy answer ("PROXY host:port; DIRECT") for a URL; a thrown
        // FfiError counts as "DIRECT".
        std::function<std::string(const std::string &url)> proxyAnswer;
        // Whether the user had set a proxy in the environment.
        std::function<bool()> proxyVariablesSet;
        std::function<bool()> lockdownHeld;
        // Ends the process once the helper has started; it never returns in
        // the program. The helper waits until every copy of
        // StartedHelper::programAlive is closed.
        std::function<void(StartedHelper helper)> endProcess;
    };

    explicit UpdateService(Environment environment);

    // The UpdateInfo JSON for the newest release on the channel.
    std::string check(std::string_view feedUrl, std::string_view channel);
    // Blocks until the update found by the last check is downloaded.
    void download();
    // Applies the downloaded update and ends the process.
    void applyAndRestart();

    // -1 when no download runs, else 0 to 100.
    std::int32_t progress() const { return progress_.load(); }

    static UpdateService &process();

private:
    struct Pending {
        UpdatePlan plan;
        std::shared_ptr<const Updater> updater;
        bool downloaded = false;
    };

    ProxyRoute routeFor(const std::string &feedUrl);

    Environment environment_;
    std::once_flag proxyVariablesRead_;
    bool proxyVariablesSet_ = false;

    std::mutex mutex_; // guards pending_ only; never held during network or file work
    std::optional<Pending> pending_;
    std::atomic<bool> downloading_{false};
    std::atomic<std::int32_t> progress_{-1};
};

} // namespace quorlan::native
