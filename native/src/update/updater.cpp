/*
 * Ties one installation, feed and channel together for the three update steps. Construction proves
 * that the program is an installed copy and learns its version; check() compares the feed with
 * that version, download() fills the package store, and startApply() stages the stored packages
 * and starts the helper. The methods are const and keep no plan, so the caller passes the one from
 * check() to the later steps.
 */
#include "update/updater.h"

#include "update/updater_error.h"

#include <system_error>

namespace quorlan::native {
namespace {

[[noreturn]] void notInstalled(const std::string &detail) {
    throw UpdaterError(UpdaterError::Kind::kNotInstalled, detail);
}

} // namespace

// Answers through two channels: the installation is returned and its version is written to
// installed, which is set only when every check has passed.
Installation Updater::installationOf(const std::optional<std::filesystem::path> &exePath,
                                     Version &installed) {
    if (!exePath)
        notInstalled("the program's own path is unknown");
    Installation installation(*exePath);
    std::optional<std::string> marked;
    try {
        marked = installation.markedVersion();
    } catch (const std::system_error &error) {
        // An unreadable marker counts as not installed, just like a missing one, so callers see a
        // single kind of failure.
        notInstalled("cannot read " + installation.markerPath().string() + ": " +
                     error.code().message());
    }
    if (!marked)
        notInstalled("no " + std::string(kInstallMarkerName) + " beside " + exePath->string());
    std::optional<Version> version = Version::parse(*marked);
    if (!version)
        notInstalled(installation.markerPath().string() + " names no version");
    installed = *version;
    return installation;
}

// installationOf writes installed_ while installation_ is being initialized. That works because
// the header declares installed_ first; in the reverse order its own initialization would come
// after the write.
Updater::Updater(const std::optional<std::filesystem::path> &exePath,
                 std::filesystem::path packageFolder, std::string feedUrl, std::string channel,
                 ProxyRoute route)
    : installation_(installationOf(exePath, installed_))
    , store_(std::move(packageFolder))
    , feedUrl_(std::move(feedUrl))
    , channel_(std::move(channel))
    , route_(std::move(route)) {}

std::optional<UpdatePlan> Updater::check() const {
    // Channel "stable" gives the name "releases.stable.json".
    const std::string url = HttpClient::urlBeside(feedUrl_, "releases." + channel_ + ".json");
    std::string body;
    HttpClient::get(url, route_, kMaxFeedBytes, [&](std::string_view piece) { body += piece; });
    return ReleaseFeed::parse(body).planFrom(installed_);
}

void Updater::download(const UpdatePlan &plan,
                       const std::function<void(int percent)> &progress) const {
    store_.fetch(feedUrl_, plan.packages(), route_, progress);
}

StartedHelper Updater::startApply(const UpdatePlan &plan) const {
    // The files may have changed on disk since they were downloaded.
    store_.requireHeld(plan.packages());
    const ApplyHelper helper(installation_);
    const std::string &version = plan.target.version.text();
    if (plan.isDelta()) {
        std::vector<std::filesystem::path> deltas;
        // Keeps the plan's order, which leads step by step from the installed version to the
        // target.
        for (const PackageFile &delta : plan.deltas)
            deltas.push_back(store_.pathOf(delta));
        helper.stageDeltas(deltas, version);
    } else {
        helper.stageFull(store_.pathOf(plan.target.full), version);
    }
    return helper.start(version);
}

} // namespace quorlan::native
