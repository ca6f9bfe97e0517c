#pragma once

#include "core/async/completion.h"
#include "core/async/life_guard.h"
#include "core/models/json_reader.h"
#include "webview_client/webview_cursor.h"
#include "webview_client/webview_enums.h"
#include "webview_client/webview_events.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <qn/toolkit/binary_messenger.h>
#include <qn/toolkit/event_channel.h>
#include <qn/toolkit/event_subscription.h>
#include <qn/toolkit/method_channel.h>
#include <string>

namespace quorlan::webview_client {

// The application's side of one view of the web view plug-in. It asks the
// plug-in for a view, binds the view's method and event channels, turns each
// call on the view into one channel call and each event of the view into a
// signal. Nothing here touches the browser itself: the plug-in owns it and is
// reached through the channels only.
//
// Signals are emitted as the events arrive, on a later turn of the UI loop
// than anything the application did. After dispose() no signal is emitted.
class WebviewController : public QObject {
    Q_OBJECT

public:
    static constexpr const char *kInitializeAfterDispose =
        "WebviewController.initialize() called after dispose.";
    static constexpr const char *kNotInitialized =
        "WebviewController is not initialized. Call initialize() first.";

    // The messenger (the application's end) must outlive the controller.
    explicit WebviewController(qn::BinaryMessenger &messenger, QObject *parent = nullptr);
    // A view still held on the plug-in is released without waiting.
    ~WebviewController() override;

    bool isInitialized() const { return initialized_; }
    bool isDisposed() const { return disposed_; }
    // The plug-in's id of the view and of its texture; 0 until initialised.
    std::int64_t textureId() const { return textureId_; }
    // The last "focus" the view reported: whether it holds the keyboard.
    bool hasNativeFocus() const { return hasNativeFocus_; }
    qn::BinaryMessenger &messenger() const { return messenger_; }

    // Creates the view. Concurrent callers share one creation; a failed one
    // (the plug-in's error) leaves the controller new, so a later call tries
    // again. Throws std::logic_error after dispose().
    QCoro::Task<> initialize();
    // Completes once initialise succeeded or the controller was disposed.
    QCoro::Task<> initializedOrDisposed();
    // Releases the view on the plug-in (after a creation in flight ends, so no
    // view is leaked). Further calls do nothing.
    QCoro::Task<> dispose();

    // Calls on the view. Each does nothing after dispose(), throws
    // std::logic_error (kNotInitialized) before the view exists, and
    // otherwise completes with the plug-in's answer (its errors thrown as
    // qn::PlatformException).
    QCoro::Task<> loadUrl(QString url);
    // Patterns: an exact host, or "*." and a domain for all its subdomains.
    QCoro::Task<> setAllowedResourceHosts(QStringList hosts);
    QCoro::Task<> postWebMessage(QString json);
    QCoro::Task<> setVisible(bool visible);
    QCoro::Task<> moveFocus();
    // PNG bytes of the page, or nothing.
    QCoro::Task<std::optional<QByteArray>> capturePreview();
    // The view's bounds in the window, in logical pixels.
    QCoro::Task<> setSize(QSizeF size, QPointF position, double devicePixelRatio);
    QCoro::Task<> setCursorPos(QPointF position);
    QCoro::Task<> setPointerButton(PointerButton button, bool isDown);
    QCoro::Task<> setScrollDelta(double dx, double dy);
    QCoro::Task<> setPointerUpdate(WebviewPointerEventKind kind, int pointer, QPointF position,
                                   double contactSize, double pressure);

    // Gives the keyboard back from any web view to the application's window.
    // A failure of the plug-in's answer is ignored.
    static QCoro::Task<> reclaimFocus(qn::BinaryMessenger &messenger);
    // The browser engine's version, or nothing when there is none or the
    // plug-in cannot be asked. Never throws.
    static QCoro::Task<std::optional<QString>> webViewVersion(qn::BinaryMessenger &messenger);

signals:
    void initializedChanged(bool initialized);

    void urlChanged(const QString &url);
    void loadError(quorlan::webview_client::WebErrorStatus status);
    void loadingStateChanged(quorlan::webview_client::LoadingState state);
    void downloadEvent();
    void historyChanged();
    void securityStateChanged(const QString &state);
    void titleChanged(const QString &title);
    void cursorChanged(quorlan::webview_client::WebviewCursor cursor);
    // First the page's raw text, then its decoded JSON or the decoding error.
    void webMessageText(const QString &text);
    void webMessage(const quorlan::Json &message);
    void webMessageError(const QString &error);
    void processFailed(const quorlan::webview_client::WebviewProcessFailure &failure);
    void blocked(const quorlan::webview_client::WebviewBlockedEvent &event);
    void containsFullScreenElementChanged(bool contains);
    // The view gained or lost the keyboard; hasNativeFocus() is set first.
    void nativeFocus(bool focused);

private:
    QCoro::Task<> create();
    QCoro::Task<qn::EncodableValue> callView(const char *method,
                                             const qn::EncodableValue &argument);
    void bindView();
    void handleEvent(const qn::EncodableValue &event);
    void settleInitialized();

    qn::BinaryMessenger &messenger_;
    qn::MethodChannel plugin_;
    std::unique_ptr<qn::MethodChannel> view_;
    std::unique_ptr<qn::EventChannel> events_;
    qn::EventSubscription subscription_;
    std::int64_t textureId_ = 0;
    bool initialized_ = false;
    bool disposed_ = false;
    bool hasNativeFocus_ = false;
    std::shared_ptr<Completion<void>> creation_;
    std::shared_ptr<Completion<void>> initializedSignal_ = std::make_shared<Completion<void>>();
    LifeGuard guard_;
};

} // namespace quorlan::webview_client
