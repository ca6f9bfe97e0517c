/*
 * Takes an update through three calls that must come in order: check() finds a release and stores
 * it as pending, download() fetches its packages and marks it downloaded, and applyAndRestart()
 * accepts only a marked one. The pending record, guarded by the mutex, also holds the Updater that
 * found the plan, so later steps use the same feed, channel and proxy route. Atomics carry the
 * download state and progress to other threads. Everything outside the service is reached through
 * the Environment functions, which process() fills in for the real program.
 */
#include "update/update_service.h"

#include "ffi/ffi_error.h"
#include "lock/lock_state.h"
#include "platform/linux/xdg_paths.h"
#include "proxy/proxy_lookup.h"
#include "proxy/proxy_parsers.h"
#include "proxy/url.h"
#include "update/updater_error.h"
#include "util/unicode_white_space.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace quorlan::native {
namespace {

// Returns the error for the caller to throw. Both a copy that was not installed and an unsupported
// operation become kNotAllowed; the rest becomes kSystem.
FfiError mapUpdateError(const UpdaterError &error) {
    switch (error.kind()) {
    case UpdaterError::Kind::kNotInstalled:
        return FfiError(Status::kNotAllowed,
                        std::string("this copy was not installed by the Quorlan installer (") +
                            error.what() + ")");
    case UpdaterError::Kind::kNotSupported:
        return FfiError(Status::kNotAllowed, error.what());
    case UpdaterError::Kind::kOther:
        break;
    }
    return FfiError(Status::kSystem, error.what());
}

// The name becomes part of the file name "releases.<channel>.json", so dots, slashes and an empty
// name are refused.
bool isChannelName(std::string_view channel) {
    return !channel.empty() && std::all_of(channel.begin(), channel.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

// The text in double quotes with quotes, backslashes and control characters
// escaped, so that a message shows exactly what was passed.
std::string quoted(std::string_view text) {
    std::string shown = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        unsigned code = c;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            code = static_cast<unsigned char>(text[++i]); // a C1 control
        else if (c >= 0x80)
            code = 0x100; // any other non-ASCII byte stays as it is
        // The value 0x100 matches no case and lies above the escaped ranges, so such a byte
        // reaches the default branch and is copied unchanged.
        switch (code) {
        case '"':
            shown += "\\\"";
            break;
        case '\\':
            shown += "\\\\";
            break;
        case '\t':
            shown += "\\t";
            break;
        case '\n':
            shown += "\\n";
            break;
        case '\r':
            shown += "\\r";
            break;
        case 0:
            shown += "\\0";
            break;
        default:
            if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
                char escape[12];
                std::snprintf(escape, sizeof escape, "\\u{%x}", code);
                shown += escape;
            } else {
                shown += text[i];
            }
        }
    }
    return shown + "\"";
}

// Without a plan the keys are still there: available and is_delta are false, version and bytes are
// null. ordered_json keeps them in the order written here.
std::string updateInfo(const std::optional<UpdatePlan> &plan) {
    nlohmann::ordered_json info;
    info["available"] = plan.has_value();
    info["version"] = plan ? nlohmann::ordered_json(plan->target.version.text()) : nullptr;
    info["is_delta"] = plan && plan->isDelta();
    info["bytes"] = plan ? nlohmann::ordered_json(plan->bytes()) : nullptr;
    return info.dump();
}

} // namespace

UpdateService::UpdateService(Environment environment)
    : environment_(std::move(environment)) {}

ProxyRoute UpdateService::routeFor(const std::string &feedUrl) {
    // Proxy variables that the user set win for the whole run; otherwise the
    // system's proxy for the feed is handed to each request.
    std::call_once(proxyVariablesRead_,
                   [&] { proxyVariablesSet_ = environment_.proxyVariablesSet(); });
    // call_once makes concurrent callers wait for the first, so this plain bool is read only after
    // it has been written.
    if (proxyVariablesSet_)
        return {ProxyRoute::Kind::kEnvironment, {}};
    // Stays in place when the lookup throws FfiError, so a failed proxy lookup does not fail the
    // check.
    std::string answer = "DIRECT";
    try {
        answer = environment_.proxyAnswer(feedUrl);
    } catch (const FfiError &) {
    }
    if (std::optional<std::string> proxy = ProxyParsers::firstProxy(answer))
        return {ProxyRoute::Kind::kProxy, std::move(*proxy)};
    return {ProxyRoute::Kind::kDirect, {}};
}

// Arguments are checked before any lookup or network work. If anything throws, the pending update
// of an earlier check stays as it was, because pending_ is changed only at the end.
std::string UpdateService::check(std::string_view feedUrl, std::string_view channel) {
    const UrlParse parsed = parseUrl(feedUrl);
    if (!parsed.url)
        throw FfiError(Status::kBadArgument, "feed_url is not a URL (" + parsed.error + ")");
    if (parsed.url->scheme != "http" && parsed.url->scheme != "https")
        throw FfiError(Status::kBadArgument, "feed_url must be http(s)");
    // The trimmed name is checked and used, while the error message quotes the channel as it was
    // passed.
    const std::string_view channelName = trimWhiteSpace(channel);
    if (!isChannelName(channelName))
        throw FfiError(Status::kBadArgument,
                       "channel " + quoted(channel) + " is not a channel name");

    const std::string url(feedUrl);
    std::optional<UpdatePlan> plan;
    std::shared_ptr<const Updater> updater;
    const ProxyRoute route = routeFor(url);
    try {
        const std::optional<std::filesystem::path> packages = environment_.packageFolder();
        updater = std::make_shared<const Updater>(environment_.exePath(),
                                                  packages.value_or(std::filesystem::path()), url,
                                                  std::string(channelName), route);
        // Tested after the Updater is built, so a copy that was not installed is reported as such
        // even when the package folder is unknown too.
        if (!packages)
            throw UpdaterError(UpdaterError::Kind::kOther, kNoDataHome);
        plan = updater->check();
    } catch (const UpdaterError &error) {
        throw mapUpdateError(error);
    }

    // Taken only now, after the network work. A new result replaces the old one and starts as not
    // downloaded, even for the same release; finding nothing newer clears it.
    std::lock_guard lock(mutex_);
    if (plan)
        pending_ = Pending{*plan, std::move(updater), false};
    else
        pending_.reset();
    return updateInfo(plan);
}

void UpdateService::download() {
    // exchange tests and sets in one step, so of two simultaneous calls only one goes on. The
    // refused call throws before the Idle guard exists and so leaves the running download's state
    // alone.
    if (downloading_.exchange(true))
        throw FfiError(Status::kBusy, "an update download is already running");
    // Whatever happens from here on, the call ends idle.
    struct Idle {
        UpdateService &service;
        ~Idle() {
            // Progress is reset before the flag is released; the other way round, this -1 could
            // overwrite the 0 of a download that starts in between.
            service.progress_ = -1;
            service.downloading_ = false;
        }
    } idle{*this};
    progress_ = 0;

    UpdatePlan plan;
    std::shared_ptr<const Updater> updater;
    {
        // The plan and the shared Updater are copied out so that the download runs without the
        // lock. A check() meanwhile may replace pending_; the shared pointer keeps this Updater
        // alive.
        std::lock_guard lock(mutex_);
        if (!pending_)
            throw FfiError(Status::kNothingToDo, "qn_update_check has not found an update");
        plan = pending_->plan;
        updater = pending_->updater;
    }
    try {
        updater->download(plan, [this](int percent) { progress_ = std::clamp(percent, 0, 100); });
    } catch (const UpdaterError &error) {
        throw mapUpdateError(error);
    }
    progress_ = 100;

    std::lock_guard lock(mutex_);
    // A check() during the download may have found another release. Comparing the full package's
    // file name, even after a delta download, keeps the mark off a release that was not fetched.
    if (pending_ && pending_->plan.target.full.file == plan.target.full.file)
        pending_->downloaded = true;
}

void UpdateService::applyAndRestart() {
    if (environment_.lockdownHeld())
        throw FfiError(Status::kBusy, "an update is never applied during a lockdown");
    if (downloading_)
        throw FfiError(Status::kBusy, "the update is still downloading");
    UpdatePlan plan;
    std::shared_ptr<const Updater> updater;
    {
        std::lock_guard lock(mutex_);
        // A new check() drops the downloaded mark, so download() has to run again before this
        // passes.
        if (!pending_ || !pending_->downloaded)
            throw FfiError(Status::kNothingToDo,
                           "no downloaded update to apply (qn_update_download first)");
        plan = pending_->plan;
        updater = pending_->updater;
    }
    StartedHelper helper;
    try {
        helper = updater->startApply(plan);
    } catch (const UpdaterError &error) {
        throw mapUpdateError(error);
    }
    // Reached only once the helper has started. If startApply throws, the process goes on and the
    // update stays pending and marked, so the call can be repeated.
    environment_.endProcess(std::move(helper));
}

UpdateService &UpdateService::process() {
    // Built on first use; C++ makes concurrent first callers wait until the static is ready.
    static UpdateService service(Environment{
        .exePath = [] { return runningExecutable(); },
        .packageFolder = []() -> std::optional<std::filesystem::path> {
            if (const auto dataHome = xdgDataHome())
                return *dataHome / "quorlan" / "packages";
            return std::nullopt;
        },
        .proxyAnswer = [](const std::string &url) { return ProxyLookup::process().proxyFor(url); },
        .proxyVariablesSet =
            [] {
                // Only presence counts: a variable set to an empty string also selects the
                // environment route.
                for (const char *name : {"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"})
                    if (std::getenv(name) != nullptr)
                        return true;
                return false;
            },
        .lockdownHeld = [] { return LockState::process().precheckWhileLocked().has_value(); },
        .endProcess =
            [](StartedHelper helper) {
                // The helper's pipe closes with the process: nothing else runs
                // after this, no destructor and no other thread.
                static_cast<void>(helper);
                // _Exit does not flush stdio buffers, so pending output would be lost without
                // this.
                std::fflush(nullptr);
                std::_Exit(0);
            },
    });
    return service;
}

} // namespace quorlan::native
