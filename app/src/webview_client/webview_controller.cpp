/*
 * Runs one plug-in view over asynchronous channels. initialize() starts create(), which obtains a
 * texture id and binds the method and event channels named after it; from then on callView()
 * carries calls out and handleEvent() turns incoming events into signals. Two completions
 * coordinate the waiters: creation_ is set while a creation is in flight, and initializedSignal_
 * settles once, on success, disposal or destruction. The controller may be destroyed while a
 * coroutine is suspended, so create() and dispose() hold a guard token and test it before touching
 * members again.
 */
#include "webview_client/webview_controller.h"

#include "core/async/detached.h"

#include <QDebug>
#include <qn/toolkit/method_invoke.h>
#include <qn/toolkit/platform_exception.h>
#include <qn_webview2/webview_channel_contract.h>
#include <stdexcept>
#include <utility>

namespace quorlan::webview_client {

namespace {

namespace plugin = webview_contract::plugin;
namespace view = webview_contract::view;
namespace events = webview_contract::events;

// Accepts both integer widths and widens to 64 bits. A null pointer or another type gives nullopt,
// so the result of find() can be passed straight in.
std::optional<std::int64_t> integerOf(const qn::EncodableValue *value) {
    if (!value)
        return std::nullopt;
    if (const auto *small = value->getIf<std::int32_t>())
        return *small;
    if (const auto *large = value->getIf<std::int64_t>())
        return *large;
    return std::nullopt;
}

const std::string *textOf(const qn::EncodableValue *value) {
    return value ? value->getIf<std::string>() : nullptr;
}

// Null means absent or not a boolean, which differs from a pointer to false; callers must test the
// pointer before the value.
const bool *flagOf(const qn::EncodableValue *value) {
    return value ? value->getIf<bool>() : nullptr;
}

QString qText(const std::string &text) {
    return QString::fromStdString(text);
}

void logIgnored(const std::string &type, const qn::EncodableValue &value) {
    qWarning().noquote() << "web view: ignored a malformed" << qText(type)
                         << "event:" << qText(value.toDebugString());
}

// The two fields of a download event carry no meaning for the application,
// but the event is only reported when it is well formed.
bool isDownloadEvent(const qn::EncodableValue &value) {
    // Kinds 0 to 2 pass; -1, 3, a missing field or a field of the wrong type rejects the whole
    // event.
    const auto kind = integerOf(value.find("kind"));
    return kind && *kind >= 0 && *kind <= 2 && textOf(value.find("url")) &&
           textOf(value.find("resultFilePath")) && integerOf(value.find("bytesReceived")) &&
           integerOf(value.find("totalBytesToReceive"));
}

} // namespace

// Only the plug-in's own channel exists from the start; the view's channels need the texture id
// that create() obtains.
WebviewController::WebviewController(qn::BinaryMessenger &messenger, QObject *parent)
    : QObject(parent)
    , messenger_(messenger)
    , plugin_(messenger, plugin::kChannel) {}

WebviewController::~WebviewController() {
    // Nobody awaits a release from a destructor: the plug-in is told and the
    // answer dropped, so the view does not outlive its owner there.
    if (initialized_ && !disposed_)
        plugin_.invokeMethod(plugin::kDispose, qn::EncodableValue(textureId_));
    // Whoever waits for the view stops waiting; none will come.
    settleInitialized();
}

QCoro::Task<> WebviewController::initialize() {
    // In a coroutine this throw reaches the caller at its co_await, not at the call itself.
    if (disposed_)
        throw std::logic_error(kInitializeAfterDispose);
    if (initialized_)
        co_return;
    // The first caller starts the creation; callers arriving while it runs find creation_ set and
    // wait for the same one.
    if (!creation_) {
        creation_ = std::make_shared<Completion<void>>();
        settleFrom(creation_, [this] { return create(); });
    }
    // create() resets creation_ when it ends, so each waiter keeps its own reference to the
    // completion.
    const auto creation = creation_;
    co_await *creation;
    // Reading the outcome is how a failed creation's error reaches each caller that shared it.
    creation->outcome().get();
}

QCoro::Task<> WebviewController::create() {
    auto alive = guard_.token();
    try {
        const qn::EncodableValue reply = co_await qn::invoke(plugin_, plugin::kInitialize);
        // The controller may have been destroyed during the await. Throwing here skips every
        // member access, and the handler below tests the token again for the same reason.
        if (!alive)
            throw std::runtime_error("the web view controller was destroyed");
        const auto textureId = integerOf(reply.find(plugin::kTextureId));
        if (!textureId)
            throw std::runtime_error("the web view plug-in answered initialize without a "
                                     "texture id: " +
                                     reply.toDebugString());
        // The id must be stored before bindView(), which derives both channel names from it.
        textureId_ = *textureId;
        bindView();
    } catch (...) {
        // A later initialize() tries again.
        if (alive)
            creation_.reset();
        // Rethrown so that the shared completion records the failure for those waiting in
        // initialize().
        throw;
    }
    // The flag is set and creation_ cleared before the signal, so a slot already sees
    // isInitialized() return true.
    initialized_ = true;
    creation_.reset();
    emit initializedChanged(true);
    settleInitialized();
}

void WebviewController::bindView() {
    view_ = std::make_unique<qn::MethodChannel>(messenger_, view::methodChannel(textureId_));
    events_ = std::make_unique<qn::EventChannel>(messenger_, events::eventChannel(textureId_));
    // The event callback captures this controller, which is why dispose() cancels the subscription
    // before it drops the channels. The error callback captures nothing.
    subscription_ = events_->listen(
        {}, [this](qn::EncodableValue event) { handleEvent(event); },
        [](qn::MethodError error) {
            qWarning().noquote() << "web view: event error" << qText(error.code)
                                 << qText(error.message.value_or(""));
        });
    // Each path answers the result exactly once: an empty success, an argument error, or the
    // missing-plugin code for an unknown method. The handler captures nothing, so it does not
    // depend on the controller.
    view_->setMethodCallHandler([](qn::MethodCall call, std::unique_ptr<qn::MethodResult> result) {
        if (call.method == "permissionRequested") {
            // No answer leaves the decision to the plug-in's policy.
            if (call.arguments.holds<qn::EncodableMap>())
                result->success();
            else
                result->error(view::kInvalidArguments, "permissionRequested takes a map");
            return;
        }
        result->error(qn::kMissingPluginCode, "Unknown method " + call.method);
    });
}

void WebviewController::settleInitialized() {
    // create(), dispose() and the destructor all come through here. The test lets only the first
    // of them settle the signal; a dispose() after a successful creation changes nothing.
    if (!initializedSignal_->isSettled()) {
        Outcome<void> done;
        done.setValue();
        initializedSignal_->settle(std::move(done));
    }
}

QCoro::Task<> WebviewController::initializedOrDisposed() {
    // The local reference keeps the completion alive if the controller is destroyed meanwhile.
    // Waking up does not tell success from disposal, so the caller has to find out which it was.
    const auto signal = initializedSignal_;
    co_await *signal;
}

QCoro::Task<> WebviewController::dispose() {
    if (disposed_)
        co_return;
    // Set before the first await, so that during the wait a second dispose() returns at once, new
    // calls on the view do nothing and arriving events are dropped. That second call can therefore
    // finish before the view is released.
    disposed_ = true;
    auto alive = guard_.token();
    // The release needs the texture id, so a creation in flight has to end first. Its outcome is
    // not read here; initialized_ tells below whether a view came of it.
    if (const auto creation = creation_) {
        co_await *creation;
        if (!alive)
            co_return;
    }
    // Settled before the early return, so waiters wake even when no view was ever created.
    settleInitialized();
    if (!initialized_)
        co_return;
    // The listener and the handler are detached before the channels they belong to are destroyed.
    subscription_.cancel();
    view_->setMethodCallHandler({});
    view_.reset();
    events_.reset();
    // The argument lives in the coroutine's frame. No member is touched after the await below, so
    // the token needs no further test.
    const qn::EncodableValue textureId(textureId_);
    try {
        co_await qn::invoke(plugin_, plugin::kDispose, textureId);
    } catch (...) {
        // The view is gone for the application either way.
    }
}

// Common path of the calls on the view. The argument is taken by reference and used across an
// await, so each caller keeps it in a named local until the call completes.
QCoro::Task<qn::EncodableValue> WebviewController::callView(const char *method,
                                                            const qn::EncodableValue &argument) {
    // Tested before view_, because dispose() resets view_: in the other order a call after
    // disposal would throw instead of quietly returning an empty value.
    if (disposed_)
        co_return qn::EncodableValue();
    if (!view_)
        throw std::logic_error(kNotInitialized);
    const qn::EncodableValue reply = co_await qn::invoke(*view_, method, argument);
    co_return reply;
}

QCoro::Task<> WebviewController::loadUrl(QString url) {
    const qn::EncodableValue argument(url.toStdString());
    co_await callView(view::kLoadUrl, argument);
}

QCoro::Task<> WebviewController::setAllowedResourceHosts(QStringList hosts) {
    // An empty host list is still sent, as an empty list.
    qn::EncodableList list;
    for (const QString &host : hosts)
        list.emplace_back(host.toStdString());
    const qn::EncodableValue argument(std::move(list));
    co_await callView(view::kSetAllowedResourceHosts, argument);
}

QCoro::Task<> WebviewController::postWebMessage(QString json) {
    // The JSON text goes out as given, without being parsed here.
    const qn::EncodableValue argument(json.toStdString());
    co_await callView(view::kPostWebMessage, argument);
}

QCoro::Task<> WebviewController::setVisible(bool visible) {
    const qn::EncodableValue argument(visible);
    co_await callView(view::kSetVisible, argument);
}

QCoro::Task<> WebviewController::moveFocus() {
    const qn::EncodableValue none;
    co_await callView(view::kMoveFocus, none);
}

QCoro::Task<std::optional<QByteArray>> WebviewController::capturePreview() {
    const qn::EncodableValue none;
    const qn::EncodableValue reply = co_await callView(view::kCapturePreview, none);
    // After dispose() the reply is an empty value, which holds no bytes, so the caller gets
    // nullopt just as for an answer without an image.
    const auto *bytes = reply.getIf<std::vector<std::uint8_t>>();
    if (!bytes)
        co_return std::nullopt;
    // QByteArray copies the bytes, which is needed because the reply ends with this coroutine.
    co_return QByteArray(reinterpret_cast<const char *>(bytes->data()),
                         static_cast<qsizetype>(bytes->size()));
}

QCoro::Task<> WebviewController::setSize(QSizeF size, QPointF position, double devicePixelRatio) {
    // The list is positional: width, height, pixel ratio, x, y. The ratio sits between size and
    // position, unlike in the parameter order.
    const qn::EncodableValue argument(qn::EncodableList{
        size.width(), size.height(), devicePixelRatio, position.x(), position.y()});
    co_await callView(view::kSetSize, argument);
}

QCoro::Task<> WebviewController::setCursorPos(QPointF position) {
    const qn::EncodableValue argument(qn::EncodableList{position.x(), position.y()});
    co_await callView(view::kSetCursorPos, argument);
}

QCoro::Task<> WebviewController::setPointerButton(PointerButton button, bool isDown) {
    // The button travels as its enum number in 32 bits, so the order of the enumerators is part of
    // the channel contract.
    const qn::EncodableValue argument(qn::EncodableMap{
        {view::kButton, static_cast<std::int32_t>(button)},
        {view::kIsDown, isDown},
    });
    co_await callView(view::kSetPointerButton, argument);
}

QCoro::Task<> WebviewController::setScrollDelta(double dx, double dy) {
    const qn::EncodableValue argument(qn::EncodableList{dx, dy});
    co_await callView(view::kSetScrollDelta, argument);
}

QCoro::Task<> WebviewController::setPointerUpdate(WebviewPointerEventKind kind, int pointer,
                                                  QPointF position, double contactSize,
                                                  double pressure) {
    // Positional as well: the pointer id comes first and the kind second, the reverse of the
    // parameters.
    const qn::EncodableValue argument(
        qn::EncodableList{static_cast<std::int32_t>(pointer), static_cast<std::int32_t>(kind),
                          position.x(), position.y(), contactSize, pressure});
    co_await callView(view::kSetPointerUpdate, argument);
}

QCoro::Task<> WebviewController::reclaimFocus(qn::BinaryMessenger &messenger) {
    // Being static, this needs no controller and opens its own channel, which stays in the
    // coroutine's frame until the answer arrives.
    qn::MethodChannel channel(messenger, plugin::kChannel);
    auto call = qn::invoke(channel, plugin::kReclaimFocus);
    // Only an error answer and an absent plug-in are swallowed; other exceptions pass on to the
    // caller.
    try {
        co_await std::move(call);
    } catch (const qn::PlatformException &) {
    } catch (const qn::MissingPluginException &) {
    }
}

QCoro::Task<std::optional<QString>>
WebviewController::webViewVersion(qn::BinaryMessenger &messenger) {
    qn::MethodChannel channel(messenger, plugin::kChannel);
    auto call = qn::invoke(channel, plugin::kGetWebViewVersion);
    try {
        const qn::EncodableValue reply = co_await std::move(call);
        // A reply that is not text falls through to nullopt without a log line; a thrown error is
        // logged first.
        if (const auto *version = reply.getIf<std::string>())
            co_return qText(*version);
    } catch (const std::exception &error) {
        qWarning().noquote() << "web view: no engine version:" << error.what();
    }
    co_return std::nullopt;
}

void WebviewController::handleEvent(const qn::EncodableValue &event) {
    // dispose() sets the flag before it cancels the subscription, so events can still arrive in
    // between; they stop here.
    if (disposed_)
        return;
    const std::string *type = textOf(event.find(events::kType));
    if (!type) {
        logIgnored("untyped", event);
        return;
    }
    // Stands in for a missing value field, so the branches below can read `value` without a null
    // test and let the type checks reject it.
    static const qn::EncodableValue kNull;
    const qn::EncodableValue *found = event.find(events::kValue);
    const qn::EncodableValue &value = found ? *found : kNull;

    if (*type == events::kFocus) {
        // Unlike the other events, a malformed focus event is not ignored: it counts as focus lost
        // and is still signalled.
        const bool *flag = flagOf(&value);
        hasNativeFocus_ = flag && *flag;
        emit nativeFocus(hasNativeFocus_);
    } else if (*type == events::kUrlChanged || *type == events::kSecurityStateChanged ||
               *type == events::kTitleChanged || *type == events::kCursorChanged ||
               *type == events::kWebMessageReceived) {
        // These five events all carry plain text, so one check covers them before they are told
        // apart.
        const std::string *text = textOf(&value);
        if (!text)
            return logIgnored(*type, value);
        if (*type == events::kUrlChanged)
            emit urlChanged(qText(*text));
        else if (*type == events::kSecurityStateChanged)
            emit securityStateChanged(qText(*text));
        else if (*type == events::kTitleChanged)
            emit titleChanged(qText(*text));
        else if (*type == events::kCursorChanged)
            emit cursorChanged(webviewCursorNamed(*text));
        else {
            emit webMessageText(qText(*text));
            // The last argument turns parse exceptions off, so bad input yields a discarded value.
            // A bare 3 is valid JSON and goes to webMessage; an unclosed brace goes to
            // webMessageError.
            Json message = Json::parse(*text, nullptr, false);
            if (message.is_discarded())
                emit webMessageError(QStringLiteral("the page's message is not JSON"));
            else
                emit webMessage(message);
        }
    } else if (*type == events::kOnLoadError) {
        // Only a non-integer is malformed. An index outside the known range, such as 40, is still
        // reported, as the unknown status.
        const auto index = integerOf(&value);
        if (!index)
            return logIgnored(*type, value);
        emit loadError(webErrorStatusAt(*index));
    } else if (*type == events::kLoadingStateChanged) {
        // Loading states have no unknown member, so an index such as 3 is logged and dropped.
        const auto index = integerOf(&value);
        LoadingState state{};
        if (!index || !loadingStateAt(*index, state))
            return logIgnored(*type, value);
        emit loadingStateChanged(state);
    } else if (*type == "downloadEvent") {
        if (!isDownloadEvent(value))
            return logIgnored(*type, value);
        emit downloadEvent();
    } else if (*type == events::kHistoryChanged) {
        // Only the presence of both flags is tested, not their values: false is valid, and the
        // signal carries neither.
        if (!flagOf(value.find(events::kCanGoBack)) || !flagOf(value.find(events::kCanGoForward)))
            return logIgnored(*type, value);
        emit historyChanged();
    } else if (*type == events::kProcessFailed) {
        // All three must be integers, but their ranges are not checked; the numbers are passed on
        // raw.
        const auto kind = integerOf(value.find(events::kKind));
        const auto reason = integerOf(value.find(events::kReason));
        const auto exitCode = integerOf(value.find(events::kExitCode));
        if (!kind || !reason || !exitCode)
            return logIgnored(*type, value);
        emit processFailed(WebviewProcessFailure{*kind, *reason, *exitCode});
    } else if (*type == events::kBlocked) {
        const std::string *what = textOf(value.find(events::kWhat));
        const std::string *uri = textOf(value.find(events::kUri));
        if (!what || !uri)
            return logIgnored(*type, value);
        emit blocked(WebviewBlockedEvent{*what, *uri});
    } else if (*type == events::kContainsFullScreenElementChanged) {
        // Here a missing flag is ignored, since reading it as false would announce a change that
        // was never reported.
        const bool *flag = flagOf(&value);
        if (!flag)
            return logIgnored(*type, value);
        emit containsFullScreenElementChanged(*flag);
    }
    // Any other type is a newer plug-in's: ignored.
}

} // namespace quorlan::webview_client
