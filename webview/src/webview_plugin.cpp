/*
 * Answers the application's calls on one method channel: configuring the browser, making and
 * disposing views, reporting the engine version and taking focus back. A creation is queued, made
 * on the current host, wrapped in a bridge and stored under its texture id, which is the id a
 * later dispose must name. Configuration is accepted only while no view exists or is pending,
 * because it replaces the host those views depend on. The stored settings outlive the hosts, so a
 * view made after all hosts were released gets a new host with the same configuration.
 */
#include "webview_plugin.h"

#include <QTimer>
#include <QWidget>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <cstdlib>
#include <qn/toolkit/strict_utf8.h>
#include <qn/toolkit/texture_registrar.h>
#include <qn_webview2/webview_channel_contract.h>

namespace quorlan::webview {

namespace {

namespace contract = webview_contract::plugin;

// Gives nothing both when the key is absent and when its value is not a string, so a value of the
// wrong type is treated as not given.
std::optional<std::string> optionalString(const qn::EncodableValue &map, const char *key) {
    const qn::EncodableValue *value = map.find(key);
    const auto *text = value ? value->getIf<std::string>() : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<QString> optionalPath(const qn::EncodableValue &map, const char *key) {
    const std::optional<std::string> text = optionalString(map, key);
    if (!text)
        return std::nullopt;
    // Text the strict conversion rejects becomes an empty path, not an absent one, so
    // initializeEnvironment does not put the default folder in its place.
    return qn::fromUtf8Strict(*text).value_or(QString());
}

std::string creationFailure(const WebviewCreationError *error) {
    if (!error)
        return "Creating the webview failed.";
    // Written as a signed number: a failure code is a sign, 0x and its
    // magnitude's digits; the whole is zero-filled to ten characters.
    const bool negative = error->code < 0;
    const auto magnitude = static_cast<unsigned long long>(std::llabs(error->code));
    std::string digits = QString::number(magnitude, 16).toStdString();
    // The minus sign takes one of the ten characters, hence seven digits: 5 gives 0x00000005 and
    // -5 gives -0x0000005. A magnitude with more digits than the width is written in full.
    const std::size_t width = negative ? 7 : 8;
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return "Creating the webview failed: " + error->message +
           " (HRESULT: " + (negative ? "-0x" : "0x") + digits + ")";
}

} // namespace

void WebviewPlugin::registerWithRegistrar(qn::PluginRegistrar &registrar,
                                          std::optional<QString> islandFolder) {
    registrar.addPlugin(std::make_unique<WebviewPlugin>(registrar, std::move(islandFolder)));
}

WebviewPlugin::WebviewPlugin(qn::PluginRegistrar &registrar, std::optional<QString> islandFolder)
    : registrar_(registrar)
    , islandFolder_(std::move(islandFolder))
    , channel_(registrar.messenger(), contract::kChannel) {
    // The handler captures this, so the destructor takes it off the channel before anything it
    // uses is destroyed.
    channel_.setMethodCallHandler(
        [this](qn::MethodCall call, std::unique_ptr<qn::MethodResult> result) {
            handleMethodCall(call, std::move(result));
        });
}

WebviewPlugin::~WebviewPlugin() {
    *alive_ = false;
    // No call may arrive during the teardown. Views go before the hosts that made them, and hosts
    // before the platform they were created with.
    channel_.setMethodCallHandler({});
    views_.clear();
    retiredHosts_.clear();
    host_.reset();
    platform_.reset();
}

// Made on first use and then shared by configuration and view creation, whichever comes first.
WebviewPlatform &WebviewPlugin::ensurePlatform() {
    if (!platform_)
        platform_ = std::make_unique<WebviewPlatform>(islandFolder_);
    return *platform_;
}

void WebviewPlugin::releaseHosts() {
    retiredHosts_.clear();
    host_.reset();
    // The flag speaks of the host just released; left set, it would make createView retire the
    // next host for no reason.
    recreateHost_ = false;
}

// Pending creations count as use, because each queued one holds a plain pointer to its host that
// would dangle if the host were released.
void WebviewPlugin::releaseHostsWhenIdle() {
    if (views_.empty() && pendingCreations_ == 0)
        releaseHosts();
}

void WebviewPlugin::handleMethodCall(const qn::MethodCall &call,
                                     std::unique_ptr<qn::MethodResult> result) {
    const std::string &method = call.method;
    if (method == contract::kInitializeEnvironment)
        return initializeEnvironment(call.arguments, *result);
    if (method == contract::kGetWebViewVersion)
        return result->success(std::string(qWebEngineChromiumVersion()));
    // Answers false when the registrar has no view to focus.
    if (method == contract::kReclaimFocus) {
        QWidget *view = registrar_.view();
        if (view)
            view->setFocus(Qt::OtherFocusReason);
        return result->success(view != nullptr);
    }
    // Only creation can answer after this call has returned, so it shares ownership of the result
    // with the queued callback; the other branches answer before returning and need just a
    // reference.
    if (method == contract::kInitialize)
        return createView(std::shared_ptr<qn::MethodResult>(std::move(result)));
    if (method == contract::kDispose)
        return dispose(call.arguments, *result);
    result->notImplemented();
}

void WebviewPlugin::initializeEnvironment(const qn::EncodableValue &arguments,
                                          qn::MethodResult &result) {
    if (!views_.empty() || pendingCreations_ > 0)
        return result.error(contract::kEnvironmentAlreadyInitialized,
                            std::string(contract::kEnvironmentAlreadyInitializedMessage));
    WebviewPlatform &platform = ensurePlatform();
    if (!platform.isValid())
        return result.error(contract::kUnsupportedPlatform,
                            std::string(contract::kUnsupportedPlatformMessage));
    // The map may be empty, since each setting is optional, but null or any other type is refused.
    if (!arguments.holds<qn::EncodableMap>())
        return result.error(contract::kInvalidArguments,
                            std::string(contract::kInitializeEnvironmentExpectsMap));
    const std::optional<QString> executableFolder =
        optionalPath(arguments, contract::kBrowserExePath);
    std::optional<QString> userDataFolder = optionalPath(arguments, contract::kUserDataPath);
    if (!userDataFolder)
        userDataFolder = WebviewPlatform::defaultUserDataFolder();
    const std::optional<std::string> additional =
        optionalString(arguments, contract::kAdditionalArguments);
    // The old hosts go before the new one is made. If that fails, host_ stays null and the
    // previously stored settings remain, so a later createView tries again with those.
    releaseHosts();
    host_ = WebviewHost::create(platform, userDataFolder, executableFolder, additional);
    if (!host_)
        return result.error(contract::kEnvironmentCreationFailed, std::string());
    // Kept only after success, for hosts that createView makes later.
    userDataFolder_ = userDataFolder;
    browserExecutableFolder_ = executableFolder;
    additionalArguments_ = additional;
    result.success();
}

void WebviewPlugin::createView(std::shared_ptr<qn::MethodResult> result) {
    WebviewPlatform &platform = ensurePlatform();
    if (!platform.isValid())
        return result->error(contract::kUnsupportedPlatform,
                             std::string(contract::kUnsupportedPlatformMessage));
    // Views of the old host may still be alive, so it is set aside instead of destroyed. Moving
    // the owner leaves the host at its address, which keeps the pointers in queued creations
    // valid.
    if (host_ && recreateHost_) {
        retiredHosts_.push_back(std::move(host_));
        recreateHost_ = false;
    }
    if (!host_) {
        // Making a profile waits for no other process, so this never holds
        // the UI thread for longer than setting the profile up.
        host_ = WebviewHost::create(
            platform, userDataFolder_ ? userDataFolder_ : WebviewPlatform::defaultUserDataFolder(),
            browserExecutableFolder_, additionalArguments_);
        if (!host_)
            return result->error(contract::kEnvironmentCreationFailed, std::string());
    }
    // Counted before queueing, so that neither a dispose nor a configuration in between can
    // release the host.
    ++pendingCreations_;
    // The view is made on the next turn of the loop: the call returns at
    // once, and a configuration arriving meanwhile sees the pending view.
    WebviewHost *host = host_.get();
    // The timer has no context object and fires even if the plug-in is gone by then, so the weak
    // pointer must be checked before this or host is touched.
    QTimer::singleShot(0, [this, alive = std::weak_ptr<bool>(alive_), host, result] {
        if (alive.expired())
            return;
        host->createWebview([this, result](std::unique_ptr<Webview> view,
                                           std::unique_ptr<WebviewCreationError> error) {
            // Lowered before the idle check below, which would otherwise still count this failed
            // creation and keep the hosts.
            --pendingCreations_;
            if (!view) {
                releaseHostsWhenIdle();
                return result->error(contract::kWebviewCreationFailed,
                                     creationFailure(error.get()));
            }
            // The callback given to the bridge only sets a flag; the host is exchanged when the
            // next view is asked for.
            auto bridge = std::make_unique<WebviewBridge>(
                registrar_.messenger(), registrar_.textureRegistrar(), std::move(view),
                [this] { recreateHost_ = true; });
            const std::int64_t id = bridge->textureId();
            views_[id] = std::move(bridge);
            result->success(qn::EncodableMap{{contract::kTextureId, id}});
        });
    });
}

void WebviewPlugin::dispose(const qn::EncodableValue &arguments, qn::MethodResult &result) {
    // The id may arrive as a 32-bit or a 64-bit integer, while the keys are 64-bit. Any other type
    // leaves it empty and ends in the same invalid id error as an unknown one.
    std::optional<std::int64_t> id;
    if (const auto *small = arguments.getIf<std::int32_t>())
        id = *small;
    else if (const auto *large = arguments.getIf<std::int64_t>())
        id = *large;
    const auto found = id ? views_.find(*id) : views_.end();
    if (found == views_.end())
        return result.error(contract::kInvalidId, std::string());
    views_.erase(found);
    // Comes after the erase, so that disposing the last view releases the hosts and allows a new
    // configuration.
    releaseHostsWhenIdle();
    result.success();
}

} // namespace quorlan::webview
