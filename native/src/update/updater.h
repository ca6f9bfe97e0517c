#pragma once

#include "install/installation.h"
#include "install/version.h"
#include "update/apply_helper.h"
#include "update/http_client.h"
#include "update/package_store.h"
#include "update/release_feed.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quorlan::native {

// Our installer's updater for one feed and channel: reads the channel's
// release list, downloads the packages of a newer release into the per-user
// package folder, and hands them to the apply helper. Failures throw
// UpdaterError.
class Updater {
public:
    static constexpr std::uint64_t kMaxFeedBytes = 4 * 1024 * 1024;

    // Throws UpdaterError (not installed) unless exePath belongs to an
    // installation that our installer marked.
    Updater(const std::optional<std::filesystem::path> &exePath,
            std::filesystem::path packageFolder, std::string feedUrl, std::string channel,
            ProxyRoute route);

    // The newest release of the channel above the installed one, if any.
    std::optional<UpdatePlan> check() const;
    // Blocks until every package of the plan is held and verified.
    void download(const UpdatePlan &plan, const std::function<void(int percent)> &progress) const;
    // Verifies the packages again, builds the new tree and starts the helper;
    // the caller then ends the process.
    StartedHelper startApply(const UpdatePlan &plan) const;

private:
    static Installation installationOf(const std::optional<std::filesystem::path> &exePath,
                                       Version &installed);

    Version installed_;
    Installation installation_;
    PackageStore store_;
    std::string feedUrl_;
    std::string channel_;
    ProxyRoute route_;
};

} // namespace quorlan::native
