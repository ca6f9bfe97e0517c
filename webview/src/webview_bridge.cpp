/*
 * Translates between the dynamically typed values of the application's channels and the typed
 * calls and callbacks of a Webview. A method call enters at handleMethodCall, has its argument
 * checked for kind and shape, goes to the view or the texture bridge, and is answered at once or
 * from a callback the view runs later. In the other direction the view's callbacks pass through
 * emitEvent, which sends them to the current listener or drops them when there is none. The hidden
 * flag and the texture bridge together decide when frames are captured, so visibility and size
 * changes must go through the bridge's own methods. The handlers and view callbacks hold a bare
 * pointer to the bridge, so the destructor detaches them before the members go away.
 */
#include "webview_bridge.h"

#include <cmath>
#include <qn_webview2/webview_channel_contract.h>

namespace quorlan::webview {

namespace {

namespace view_contract = webview_contract::view;
namespace event_contract = webview_contract::events;

using qn::EncodableList;
using qn::EncodableMap;
using qn::EncodableValue;

// The list when it has exactly count items, else null.
const EncodableList *listOf(const EncodableValue &value, std::size_t count) {
    // A value of another kind gives null here, so callers need a single null check to cover both a
    // wrong kind and a wrong length.
    const auto *list = value.getIf<EncodableList>();
    // The exact length is what allows callers to index the items and call readAll without further
    // bounds checks.
    return list && list->size() == count ? list : nullptr;
}

// Reads every item of a list as T; false at the first of another kind.
template <typename T, std::size_t N>
bool readAll(const EncodableList &list, std::array<T, N> &out) {
    // Indexes without checking the length, so the list must hold at least N items; callers ensure
    // this with listOf or by cutting a list of known length.
    for (std::size_t i = 0; i < N; ++i) {
        const T *item = list[i].getIf<T>();
        if (!item)
            return false;
        // Items before a mismatch are already written when the function gives up, so the array
        // must not be used after a false result.
        out[i] = *item;
    }
    return true;
}

// Null stands for both a missing key and a value of another kind; callers treat the two alike. The
// pointer leads into the map and is valid only as long as the map is.
template <typename T> const T *entry(const EncodableValue &map, const char *key) {
    const EncodableValue *value = map.find(key);
    return value ? value->getIf<T>() : nullptr;
}

// Uses the same keys as readCookie, so a change to a key or to the kind of a value has to be made
// in both.
EncodableMap cookieMap(const WebviewCookie &cookie) {
    return EncodableMap{
        {view_contract::kCookieName, cookie.name},
        {view_contract::kCookieValue, cookie.value},
        {view_contract::kCookieDomain, cookie.domain},
        {view_contract::kCookiePath, cookie.path},
        {view_contract::kCookieExpires, cookie.expires},
        {view_contract::kCookieIsSecure, cookie.isSecure},
        {view_contract::kCookieIsHttpOnly, cookie.isHttpOnly},
        {view_contract::kCookieIsSession, cookie.isSession},
        {view_contract::kCookieSameSite, cookie.sameSite},
    };
}

// Rejects the whole cookie when a required entry is missing or of the wrong kind, so no
// half-filled cookie reaches the view. The expiry is the one entry read here that may be absent.
std::optional<WebviewCookie> readCookie(const EncodableValue &value) {
    if (!value.holds<EncodableMap>())
        return std::nullopt;
    const auto *name = entry<std::string>(value, view_contract::kCookieName);
    const auto *text = entry<std::string>(value, view_contract::kCookieValue);
    const auto *domain = entry<std::string>(value, view_contract::kCookieDomain);
    const auto *path = entry<std::string>(value, view_contract::kCookiePath);
    const auto *secure = entry<bool>(value, view_contract::kCookieIsSecure);
    const auto *httpOnly = entry<bool>(value, view_contract::kCookieIsHttpOnly);
    const auto *sameSite = entry<std::int32_t>(value, view_contract::kCookieSameSite);
    if (!name || !text || !domain || !path || !secure || !httpOnly || !sameSite)
        return std::nullopt;
    WebviewCookie cookie;
    cookie.name = *name;
    cookie.value = *text;
    cookie.domain = *domain;
    cookie.path = *path;
    // A missing expiry, or one that is not a double, does not refuse the cookie: it becomes -1,
    // the value that marks the expiry as unset.
    const auto *expires = entry<double>(value, view_contract::kCookieExpires);
    cookie.expires = expires ? *expires : -1.0;
    cookie.isSecure = *secure;
    cookie.isHttpOnly = *httpOnly;
    cookie.sameSite = *sameSite;
    return cookie;
}

// Answers a simple operation: success, or the code with its message.
void answer(qn::MethodResult &result, bool ok, const char *code, const char *message = "") {
    // Success carries no value here; operations that return data answer through their own
    // callbacks instead.
    if (ok)
        result.success();
    else
        result.error(code, std::string(message));
}

// Returns void like handleMethodCall, so a branch there can refuse and leave in one statement with
// "return invalidArguments(reply)".
void invalidArguments(qn::MethodResult &result) {
    result.error(view_contract::kInvalidArguments, std::string());
}

} // namespace

// Members are built in the order the header declares them, and that order matters: the texture
// bridge needs the view's surface, and both channel names need the texture id. The initializers
// read view_ because the parameter has already been moved from. The view must not be null and must
// have a live surface widget, since both are dereferenced here.
WebviewBridge::WebviewBridge(qn::BinaryMessenger &messenger, qn::TextureRegistrar &registrar,
                             std::unique_ptr<Webview> view, std::function<void()> browserExited)
    : view_(std::move(view))
    , textureBridge_(registrar, *view_->surface())
    , browserExited_(std::move(browserExited))
    , methods_(messenger, view_contract::methodChannel(textureBridge_.textureId()))
    , events_(messenger, event_contract::eventChannel(textureBridge_.textureId())) {
    WebviewCallbacks &callbacks = view_->callbacks();
    // Bound here and not on listening, because browserExited_ has to run even when nobody listens.
    // It runs before the event is sent, and emitEvent still uses this bridge afterwards, so
    // browserExited_ must not destroy the bridge while it runs.
    callbacks.onProcessFailed = [this](std::int32_t kind, std::int32_t reason,
                                       std::int32_t exitCode) {
        if (kind == static_cast<std::int32_t>(
                        event_contract::ProcessFailedKind::BrowserProcessExited) &&
            browserExited_)
            browserExited_();
        emitEvent(event_contract::kProcessFailed,
                  EncodableMap{{event_contract::kKind, kind},
                               {event_contract::kReason, reason},
                               {event_contract::kExitCode, exitCode}});
    };
    // Also bound for the bridge's whole life; without a listener emitEvent simply discards the
    // report.
    callbacks.onBlocked = [this](std::string_view what, const std::string &url) {
        emitEvent(event_contract::kBlocked,
                  EncodableMap{{event_contract::kWhat, what}, {event_contract::kUri, url}});
    };
    // Bound from the start, not when the application listens: a size set
    // before anybody listens still reaches the texture.
    callbacks.onSurfaceSizeChanged = [this](std::uint64_t, std::uint64_t) {
        textureBridge_.notifySurfaceSizeChanged();
    };
    methods_.setMethodCallHandler(
        [this](qn::MethodCall call, std::unique_ptr<qn::MethodResult> result) {
            handleMethodCall(call, std::move(result));
        });
    // The sink is stored before the callbacks are bound, so an event raised right after binding
    // already has somewhere to go. Listening again replaces the sink and binds the same callbacks
    // over the old ones.
    events_.setStreamHandler(
        [this](const EncodableValue &, qn::EventSink sink) -> std::optional<qn::MethodError> {
            sink_ = std::move(sink);
            registerEventHandlers();
            return std::nullopt;
        },
        [this](const EncodableValue &) -> std::optional<qn::MethodError> {
            // Cancelling drops only the sink. The view's callbacks stay bound and keep running,
            // but emitEvent then returns early.
            sink_.reset();
            return std::nullopt;
        });
}

// The handlers capture this, so they are removed first and no call or new listener can arrive
// during teardown. Members are then destroyed in reverse order of declaration, which ends the
// texture bridge before the view whose surface it was given.
WebviewBridge::~WebviewBridge() {
    methods_.setMethodCallHandler({});
    events_.setStreamHandler({});
    // Nothing is reported while the view is torn down.
    sink_.reset();
    // Replacing the whole set clears the callbacks bound in the constructor as well as those bound
    // on listening, so the view cannot call into a bridge that is being destroyed.
    view_->callbacks() = WebviewCallbacks{};
}

// Events are not queued: whatever happens before somebody listens, or after they cancel, is lost
// to the listener and not replayed. Each event is a map of its type name and one value, which may
// itself be a map.
void WebviewBridge::emitEvent(const char *type, EncodableValue value) {
    if (!sink_)
        return;
    sink_->success(
        EncodableMap{{event_contract::kType, type}, {event_contract::kValue, std::move(value)}});
}

// Runs on each new listen and only assigns, so repeating it is harmless. It leaves alone the
// callbacks bound in the constructor, which must work without a listener.
void WebviewBridge::registerEventHandlers() {
    WebviewCallbacks &callbacks = view_->callbacks();
    callbacks.onUrlChanged = [this](const std::string &url) {
        emitEvent(event_contract::kUrlChanged, url);
    };
    callbacks.onLoadError = [this](std::int32_t status) {
        emitEvent(event_contract::kOnLoadError, status);
    };
    // The state travels as its number, so NavigationCompleted arrives as 2; renumbering the enum
    // would change what the application receives.
    callbacks.onLoadingStateChanged = [this](WebviewLoadingState state) {
        emitEvent(event_contract::kLoadingStateChanged, static_cast<std::int32_t>(state));
    };
    callbacks.onHistoryChanged = [this](bool canGoBack, bool canGoForward) {
        emitEvent(event_contract::kHistoryChanged,
                  EncodableMap{{event_contract::kCanGoBack, canGoBack},
                               {event_contract::kCanGoForward, canGoForward}});
    };
    callbacks.onSecurityStateChanged = [this](const std::string &json) {
        emitEvent(event_contract::kSecurityStateChanged, json);
    };
    callbacks.onDocumentTitleChanged = [this](const std::string &title) {
        emitEvent(event_contract::kTitleChanged, title);
    };
    callbacks.onCursorChanged = [this](const std::string &name) {
        emitEvent(event_contract::kCursorChanged, name);
    };
    callbacks.onWebMessageReceived = [this](const std::string &json) {
        emitEvent(event_contract::kWebMessageReceived, json);
    };
    callbacks.onContainsFullScreenElementChanged = [this](bool contains) {
        emitEvent(event_contract::kContainsFullScreenElementChanged, contains);
    };
    callbacks.onFocusChanged = [this](bool focused) { emitEvent(event_contract::kFocus, focused); };
}

void WebviewBridge::startCapture() {
    // A fresh frame only when capture starts; a running one is left alone.
    if (textureBridge_.start())
        view_->refreshVisibility();
}

// The order mirrors itself. Showing makes the view visible before capture starts, because
// startCapture may ask for a redraw that only a shown view gives; hiding stops capture before the
// view disappears.
void WebviewBridge::setVisible(bool visible) {
    if (visible) {
        hidden_ = false;
        view_->setVisible(true);
        startCapture();
        return;
    }
    // Remembered so that a later setSize, which can arrive while the view is hidden, does not
    // start capture again.
    hidden_ = true;
    textureBridge_.stop();
    view_->setVisible(false);
}

// Expects exactly five doubles: width, height, scale, left and top. Nothing reaches the view
// unless all five pass the checks.
void WebviewBridge::setSize(const EncodableValue &arguments, qn::MethodResult &result) {
    std::array<double, 5> numbers{};
    const EncodableList *list = listOf(arguments, numbers.size());
    if (!list || !readAll(*list, numbers)) {
        invalidArguments(result);
        return;
    }
    // Must come before the range check and the casts. NaN compares false with everything, so it
    // would slip through "width < 0", and converting NaN or infinity to an integer is undefined
    // behaviour.
    for (const double number : numbers) {
        if (!std::isfinite(number)) {
            invalidArguments(result);
            return;
        }
    }
    const auto [width, height, scale, left, top] = numbers;
    // A width or height of zero is accepted, a scale of zero is not. The offsets left and top may
    // be negative.
    if (width < 0 || height < 0 || scale <= 0) {
        invalidArguments(result);
        return;
    }
    // The casts drop the fraction: a width of 800.7 is passed on as 800.
    view_->setSurfaceSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                          static_cast<float>(scale), left, top);
    // As hidden_ starts out false, the first valid size is normally what starts capture. A hidden
    // view still takes the new size, and capture waits for setVisible.
    if (!hidden_)
        startCapture();
    result.success();
}

// Each branch must answer exactly once and then return; falling through would reach notImplemented
// at the end and answer a second time. Branches that finish at once use reply, while those that
// finish in a callback move result into shared ownership and leave without answering.
void WebviewBridge::handleMethodCall(const qn::MethodCall &call,
                                     std::unique_ptr<qn::MethodResult> result) {
    const std::string &method = call.method;
    const EncodableValue &arguments = call.arguments;
    // Views of the argument for methods that take a single value; each is null when the argument
    // is of another kind. They point into the call, so a callback that may run later must not
    // capture them.
    const auto *text = arguments.getIf<std::string>();
    const auto *flag = arguments.getIf<bool>();
    const auto *integer = arguments.getIf<std::int32_t>();
    qn::MethodResult &reply = *result;

    if (method == view_contract::kSetCursorPos || method == view_contract::kSetScrollDelta) {
        std::array<double, 2> point{};
        const EncodableList *list = listOf(arguments, point.size());
        if (!list || !readAll(*list, point))
            return invalidArguments(reply);
        if (method == view_contract::kSetCursorPos)
            view_->setCursorPos(point[0], point[1]);
        else
            view_->setScrollDelta(point[0], point[1]);
        return reply.success();
    }
    // The list mixes kinds, and readAll reads only one, so it is split into two integers and four
    // doubles. For example [1, 2, 10.0, 20.0, 1.0, 0.5] gives pointer 1, kind 2, the point (10,
    // 20), size 1 and pressure 0.5. The null check comes first because the slices rely on the
    // length of six.
    if (method == view_contract::kSetPointerUpdate) {
        const EncodableList *list = listOf(arguments, 6);
        std::array<std::int32_t, 2> ids{};
        std::array<double, 4> values{};
        if (!list || !readAll(EncodableList(list->begin(), list->begin() + 2), ids) ||
            !readAll(EncodableList(list->begin() + 2, list->end()), values))
            return invalidArguments(reply);
        view_->setPointerUpdate(ids[0], ids[1], values[0], values[1], values[2], values[3]);
        return reply.success();
    }
    // Takes a map, not a list. The button number is not checked here: one the view does not know
    // is still answered with success and changes nothing.
    if (method == view_contract::kSetPointerButton) {
        const auto *button = entry<std::int32_t>(arguments, view_contract::kButton);
        const auto *isDown = entry<bool>(arguments, view_contract::kIsDown);
        if (!button || !isDown)
            return invalidArguments(reply);
        view_->setPointerButton(*button, *isDown);
        return reply.success();
    }
    if (method == view_contract::kSetSize)
        return setSize(arguments, reply);
    // Success means only that the load was handed to the view, as neither call returns a result.
    // How the navigation went is reported by the loading state and load error events.
    if (method == view_contract::kLoadUrl || method == view_contract::kLoadStringContent) {
        if (!text)
            return invalidArguments(reply);
        if (method == view_contract::kLoadUrl)
            view_->loadUrl(*text);
        else
            view_->loadStringContent(*text);
        return reply.success();
    }
    if (method == view_contract::kReload)
        return answer(reply, view_->reload(), view_contract::kMethodFailed);
    if (method == view_contract::kStop)
        return answer(reply, view_->stop(), view_contract::kMethodFailed);
    if (method == view_contract::kGoBack)
        return answer(reply, view_->goBack(), view_contract::kMethodFailed);
    if (method == view_contract::kGoForward)
        return answer(reply, view_->goForward(), view_contract::kMethodFailed);
    // Capture stops before the page is frozen. The view's own result is not passed on, so the
    // caller gets success even when the view did nothing.
    if (method == view_contract::kSuspend) {
        textureBridge_.stop();
        view_->suspend();
        return reply.success();
    }
    // The view wakes first, because startCapture may ask for a fresh frame and a suspended page
    // does not paint.
    if (method == view_contract::kResume) {
        view_->resume();
        startCapture();
        return reply.success();
    }
    if (method == view_contract::kSetVirtualHostNameMapping) {
        const EncodableList *list = listOf(arguments, 3);
        // A null list makes all three pointers null, so the one check below covers a wrong shape
        // as well as a wrong item.
        const auto *host = list ? (*list)[0].getIf<std::string>() : nullptr;
        const auto *folder = list ? (*list)[1].getIf<std::string>() : nullptr;
        const auto *access = list ? (*list)[2].getIf<std::int32_t>() : nullptr;
        if (!host || !folder || !access)
            return invalidArguments(reply);
        // A refused mapping is an error: the caller would otherwise believe
        // the folder is served.
        return answer(reply, view_->setVirtualHostNameMapping(*host, *folder, *access),
                      view_contract::kMethodFailed, view_contract::kFolderMappingFailedMessage);
    }
    // A host that was never mapped gets the same error code as an argument that is not text; the
    // caller cannot tell them apart.
    if (method == view_contract::kClearVirtualHostNameMapping) {
        if (!text || !view_->clearVirtualHostNameMapping(*text))
            return invalidArguments(reply);
        return reply.success();
    }
    if (method == view_contract::kAddScriptToExecuteOnDocumentCreated ||
        method == view_contract::kExecuteScript) {
        if (!text)
            return invalidArguments(reply);
        // The callback is stored in a std::function, which must be copyable, so the uniquely owned
        // result becomes shared. The callback captures only this result and not the bridge, so it
        // may run at once or long after this method has returned.
        std::shared_ptr<qn::MethodResult> pending(std::move(result));
        const auto done = [pending](bool ok, const std::string &value) {
            if (ok)
                pending->success(value);
            else
                pending->error(view_contract::kScriptFailed,
                               std::string(view_contract::kScriptFailedMessage));
        };
        if (method == view_contract::kExecuteScript)
            view_->executeScript(*text, done);
        else
            view_->addScriptToExecuteOnDocumentCreated(*text, done);
        return;
    }
    // The view reports nothing about the removal, so an id it does not know is answered with
    // success too.
    if (method == view_contract::kRemoveScriptToExecuteOnDocumentCreated) {
        if (!text)
            return invalidArguments(reply);
        view_->removeScriptToExecuteOnDocumentCreated(*text);
        return reply.success();
    }
    // An argument that is not text is an invalid argument; text that is not JSON is refused by the
    // view and comes back as kNotSupported.
    if (method == view_contract::kPostWebMessage) {
        if (!text)
            return invalidArguments(reply);
        return answer(reply, view_->postWebMessage(*text), view_contract::kNotSupported,
                      view_contract::kPostFailedMessage);
    }
    if (method == view_contract::kSetUserAgent) {
        if (!text)
            return invalidArguments(reply);
        return answer(reply, view_->setUserAgent(*text), view_contract::kNotSupported,
                      view_contract::kUserAgentFailedMessage);
    }
    if (method == view_contract::kSetBackgroundColor) {
        if (!integer)
            return invalidArguments(reply);
        // The colour arrives as a signed number and the cast restores its bits: -16777216 becomes
        // 0xFF000000, opaque black, and 0 is fully transparent.
        return answer(reply, view_->setBackgroundColor(static_cast<std::uint32_t>(*integer)),
                      view_contract::kNotSupported, view_contract::kBackgroundColorFailedMessage);
    }
    if (method == view_contract::kSetZoomControlEnabled) {
        if (!flag)
            return invalidArguments(reply);
        return answer(reply, view_->setZoomControlEnabled(*flag), view_contract::kMethodFailed,
                      view_contract::kZoomControlFailedMessage);
    }
    // Two different errors are possible: a value that is not a double is an invalid argument,
    // while a double the view refuses, such as 6.0 with its upper limit of 5, gives kNotSupported.
    if (method == view_contract::kSetZoomFactor) {
        const auto *factor = arguments.getIf<double>();
        if (!factor)
            return invalidArguments(reply);
        return answer(reply, view_->setZoomFactor(*factor), view_contract::kNotSupported,
                      view_contract::kZoomFactorFailedMessage);
    }
    if (method == view_contract::kOpenDevTools)
        return answer(reply, view_->openDevTools(), view_contract::kMethodFailed,
                      view_contract::kOpenDevToolsFailedMessage);
    if (method == view_contract::kSetDevToolsEnabled) {
        if (!flag)
            return invalidArguments(reply);
        return answer(reply, view_->setDevToolsEnabled(*flag), view_contract::kMethodFailed,
                      view_contract::kDevToolsSettingFailedMessage);
    }
    if (method == view_contract::kGetCookies) {
        if (!text)
            return invalidArguments(reply);
        std::shared_ptr<qn::MethodResult> pending(std::move(result));
        view_->getCookies(*text, [pending](bool ok, const std::vector<WebviewCookie> &cookies) {
            if (!ok)
                return pending->error(view_contract::kMethodFailed,
                                      std::string(view_contract::kGetCookiesFailedMessage));
            // When no cookie matches, the answer is a success with an empty list, not an error.
            EncodableList list;
            for (const WebviewCookie &cookie : cookies)
                list.emplace_back(cookieMap(cookie));
            pending->success(list);
        });
        return;
    }
    // A map that readCookie cannot read is an invalid argument; a readable cookie that the view
    // turns down is a failed method.
    if (method == view_contract::kSetCookie) {
        const std::optional<WebviewCookie> cookie = readCookie(arguments);
        if (!cookie)
            return invalidArguments(reply);
        return answer(reply, view_->setCookie(*cookie), view_contract::kMethodFailed,
                      view_contract::kSetCookieFailedMessage);
    }
    // Both texts are required, but the second may be empty and then widens the deletion: a name
    // with an empty url removes that name's cookies for every site.
    if (method == view_contract::kDeleteCookies) {
        std::array<std::string, 2> nameAndUri;
        const EncodableList *list = listOf(arguments, nameAndUri.size());
        if (!list || !readAll(*list, nameAndUri))
            return invalidArguments(reply);
        return answer(reply, view_->deleteCookies(nameAndUri[0], nameAndUri[1]),
                      view_contract::kMethodFailed, view_contract::kDeleteCookiesFailedMessage);
    }
    if (method == view_contract::kClearCookies)
        return answer(reply, view_->clearCookies(), view_contract::kMethodFailed);
    if (method == view_contract::kClearCache)
        return answer(reply, view_->clearCache(), view_contract::kMethodFailed);
    // A refusal by the view is reported as an invalid argument here, unlike the other switches,
    // which answer with kMethodFailed.
    if (method == view_contract::kSetCacheDisabled) {
        if (!flag || !view_->setCacheDisabled(*flag))
            return invalidArguments(reply);
        return reply.success();
    }
    if (method == view_contract::kSetPopupWindowPolicy) {
        // New windows are always refused; the policy changes nothing.
        if (!integer)
            return invalidArguments(reply);
        return reply.success();
    }
    if (method == view_contract::kSetDefaultContextMenusEnabled) {
        if (!flag)
            return invalidArguments(reply);
        return answer(reply, view_->setDefaultContextMenusEnabled(*flag),
                      view_contract::kMethodFailed, view_contract::kContextMenuFailedMessage);
    }
    if (method == view_contract::kSetFpsLimit) {
        if (!integer)
            return invalidArguments(reply);
        // Handled by the texture bridge and not the view: it concerns the frames shown, not the
        // page. The number is passed on without a range check.
        textureBridge_.setFpsLimit(*integer);
        return reply.success();
    }
    if (method == view_contract::kCapturePreview) {
        // Shares the result for the same reason as the script calls: the image may be ready only
        // after this method has returned.
        std::shared_ptr<qn::MethodResult> pending(std::move(result));
        view_->capturePreview([pending](bool ok, const std::vector<std::uint8_t> &png) {
            if (ok)
                pending->success(png);
            else
                pending->error(view_contract::kMethodFailed,
                               std::string(view_contract::kCapturePreviewFailedMessage));
        });
        return;
    }
    if (method == view_contract::kSetVisible) {
        if (!flag)
            return invalidArguments(reply);
        // Goes through the bridge's own setVisible; calling the view directly would leave capture
        // and hidden_ out of step with what is shown.
        setVisible(*flag);
        return reply.success();
    }
    if (method == view_contract::kSetAllowedResourceHosts) {
        const auto *list = arguments.getIf<EncodableList>();
        if (!list)
            return invalidArguments(reply);
        // Collected in full before the view is touched, so one item that is not text refuses the
        // call and leaves the earlier patterns in force. An empty list is valid and removes them
        // all.
        std::vector<std::string> hosts;
        for (const EncodableValue &item : *list) {
            const auto *host = item.getIf<std::string>();
            if (!host)
                return invalidArguments(reply);
            hosts.push_back(*host);
        }
        view_->setAllowedResourceHosts(hosts);
        return reply.success();
    }
    if (method == view_contract::kMoveFocus)
        return answer(reply, view_->moveFocus(), view_contract::kMethodFailed);
    // Reached only when no branch above knows the method name.
    reply.notImplemented();
}

} // namespace quorlan::webview
