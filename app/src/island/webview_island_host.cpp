/*
 * Runs an island page in a browser view and restarts it after crashes. open calls start, which
 * makes a view, connects its signals, initializes it and loads the page; the page's ready message
 * then releases the messages queued by post. A process failure leads through handleCrash to
 * tearDownView and start again, until crashes come too often. Much of this is suspended at awaits,
 * so tokens from viewGuard_ and guard_, together with the disposed state, tell resumed code
 * whether it may go on.
 */
#include "island/webview_island_host.h"

#include "core/async/detached.h"
#include "core/async/failure.h"
#include "island/island_event.h"
#include "island_messages.h"

#include <QDebug>
#include <QPalette>
#include <QStackedLayout>
#include <QWidget>
#include <exception>
#include <qn/toolkit/platform_exception.h>
#include <qn_webview2/island_origin.h>
#include <utility>

namespace quorlan::island {

namespace {

using webview_client::WebviewBlockedEvent;
using webview_client::WebviewProcessFailedKind;
using webview_client::WebviewProcessFailure;

// The calculator page loads the calculator service from its own hosts.
constexpr const char *kCalculatorServiceHost = "www.desmos.com";
constexpr const char *kCalculatorServiceDomains = "*.desmos.com";

QString readyTimeoutProblem() {
    return QStringLiteral("the island page did not say ready within %1 s")
        .arg(WebviewIslandHost::kReadyTimeout.count());
}

// Kinds that are not listed, including ones added to the enum later, cause no restart.
bool countsAsCrash(WebviewProcessFailedKind kind) {
    switch (kind) {
    case WebviewProcessFailedKind::browserProcessExited:
    case WebviewProcessFailedKind::renderProcessExited:
    case WebviewProcessFailedKind::renderProcessUnresponsive:
    case WebviewProcessFailedKind::unknown:
        return true;
    default:
        return false;
    }
}

void logFailure(const char *what, std::exception_ptr failure) {
    qWarning().noquote() << "island:" << what << QString::fromStdString(describeFailure(failure));
}

// Shows the view's own element on white, or an empty box while there is none.
class WebviewIslandView : public QWidget {
public:
    WebviewIslandView(WebviewIslandHost &host, QWidget *parent)
        : QWidget(parent)
        , host_(&host) {
        setAutoFillBackground(true);
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
        layout_ = new QStackedLayout(this);
        layout_->setContentsMargins(0, 0, 0, 0);
        // The host announces a new view and the loss of the old one by the same signal, and
        // rebuild handles both.
        connect(&host, &WebviewIslandHost::webviewChanged, this, [this] { rebuild(); });
        rebuild();
    }

private:
    void rebuild() {
        // The old element goes first, while its browser view still exists. The QPointer turns null
        // on deletion, also when the browser view deleted the element itself, so nothing is
        // deleted twice and an absent view leaves the white box.
        if (shown_)
            delete shown_;
        if (IslandWebview *view = host_ ? host_->webview() : nullptr) {
            shown_ = view->buildView(this);
            layout_->addWidget(shown_);
        }
    }

    // The widget belongs to its parent and may outlive the host, in which case this becomes null.
    QPointer<WebviewIslandHost> host_;
    QStackedLayout *layout_ = nullptr;
    QPointer<QWidget> shown_;
};

} // namespace

WebviewIslandHost::WebviewIslandHost(IslandKind kind, WebviewFactory factory,
                                     TimerScheduler &timers, const Clock &wallClock,
                                     QObject *parent)
    : IslandHost(kind, parent)
    , factory_(std::move(factory))
    , timers_(timers)
    , clock_(wallClock) {}

WebviewIslandHost::~WebviewIslandHost() {
    // Done before the members are destroyed: QObject would drop these connections only in its own
    // destructor, after webview_ and the other members the handlers use are gone.
    for (const QMetaObject::Connection &subscription : subscriptions_)
        disconnect(subscription);
}

QString WebviewIslandHost::className() const {
    return QStringLiteral("WebviewIslandHost");
}

QString WebviewIslandHost::pageAddress(IslandKind kind) {
    QString address = QString::fromUtf8(island_origin::kPrefix.data(),
                                        static_cast<qsizetype>(island_origin::kPrefix.size()));
    const std::string_view name = islandKindName(kind);
    address += QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return address + QStringLiteral(".html");
}

QStringList WebviewIslandHost::allowedResourceHosts(IslandKind kind) {
    if (kind == IslandKind::desmos)
        return {kCalculatorServiceHost, kCalculatorServiceDomains};
    return {};
}

IslandWebview *WebviewIslandHost::initializedView() const {
    // initialized_ is set once a view's initialize has finished, so calls that need a working view
    // get null before that. The comparison also rules out a pointer to a view that is no longer
    // the current one.
    return initialized_ && initialized_ == webview_.get() ? initialized_ : nullptr;
}

QWidget *WebviewIslandHost::buildView(QWidget *parent) {
    return new WebviewIslandView(*this, parent);
}

QCoro::Task<> WebviewIslandHost::open() {
    if (isDisposed())
        throw IslandHostStateError((className() + " is disposed").toStdString());
    // A crashed host cannot be opened again from outside; the restart in handleCrash calls start
    // directly and so passes by this test.
    if (state() != IslandHostState::idle)
        throw IslandHostStateError((className() + "(" +
                                    QString::fromUtf8(islandKindName(kind()).data()) +
                                    ") is already open")
                                       .toStdString());
    co_await start();
}

QCoro::Task<> WebviewIslandHost::start() {
    setState(IslandHostState::loading);
    webview_ = factory_();
    IslandWebview *view = webview_.get();
    // Belongs to this view alone. tearDownView invalidates it, and the code after each await
    // checks it before going on.
    auto current = viewGuard_.token();
    // Handlers of an old view stop with its token; blocked events are
    // recorded whichever view reports them.
    subscriptions_.push_back(
        connect(view, &IslandWebview::message, this, [this, current](const QString &text) {
            if (current && !isDisposed())
                onPageText(text);
        }));
    subscriptions_.push_back(connect(view, &IslandWebview::processFailure, this,
                                     [this, current](const WebviewProcessFailure &failure) {
                                         if (current && !isDisposed())
                                             onProcessFailure(failure);
                                     }));
    subscriptions_.push_back(
        connect(view, &IslandWebview::blocked, this, &WebviewIslandHost::onBlocked));
    subscriptions_.push_back(
        connect(view, &IslandWebview::loadError, this, [this, current](const QString &text) {
            if (current && !isDisposed())
                problem_.set(text);
        }));
    // Sent before initialize, so widgets build their element for the view before it starts up.
    emit webviewChanged();

    try {
        co_await view->initialize();
        if (!current || isDisposed())
            co_return;
        // From here on setVisible, focus and capturePreview reach the view.
        initialized_ = view;
        const QStringList hosts = allowedResourceHosts(kind());
        co_await view->setAllowedResourceHosts(hosts);
        // A setVisible call made before this point was only remembered in visible_, so a hidden
        // island is hidden now, before its page loads.
        if (current && !visible_)
            co_await view->setVisible(false);
        if (!current || isDisposed())
            co_return;
        // Started before the load, so the limit also covers a load that never finishes.
        readyTimer_ = timers_.schedule(kReadyTimeout, [this] { onReadyTimeout(); });
        const QString address = pageAddress(kind());
        co_await view->loadUrl(address);
    } catch (const std::exception &error) {
        // A view that has been replaced or disposed may fail on its way out; that says nothing
        // about the host's present state.
        if (!current || isDisposed())
            co_return;
        const QString text = QString::fromUtf8(error.what());
        readyTimer_.cancel();
        setState(IslandHostState::crashed);
        problem_.set(QStringLiteral("the island could not start: ") + text);
        emitEvent(IslandEvent::crashedEvent("initialize failed: " + text.toStdString()));
        // The caller of open gets the failure too, while handleCrash swallows it after a restart.
        throw;
    }
}

void WebviewIslandHost::onReadyTimeout() {
    if (state() != IslandHostState::loading)
        return;
    // A page that stays silent is a failed island, not a blank one that
    // looks as if it were still coming.
    if (!problem_.value())
        problem_.set(readyTimeoutProblem());
    setState(IslandHostState::crashed);
    emitEvent(IslandEvent::crashedEvent(readyTimeoutProblem().toStdString()));
}

void WebviewIslandHost::onPageText(const QString &text) {
    IslandEvent event = IslandEvent::fromRaw(kind(), text.toStdString());
    // Ready is handled here before it is passed on; other texts go to the listeners unchanged in
    // state.
    if (event.isMessageOfType(ReadyMessage::kType)) {
        readyTimer_.cancel();
        problem_.set(std::nullopt);
        setState(IslandHostState::ready);
        // Listeners hear "ready" with the queue already delivered.
        while (!queue_.empty() && webview_) {
            QString json = std::move(queue_.front());
            queue_.pop_front();
            send(*webview_, std::move(json));
        }
    }
    emitEvent(event);
}

void WebviewIslandHost::onBlocked(const WebviewBlockedEvent &event) {
    // Keeps the latest kBlockedHistory events by dropping the oldest.
    if (blocked_.size() >= kBlockedHistory)
        blocked_.pop_front();
    blocked_.push_back(event);
}

void WebviewIslandHost::onProcessFailure(const WebviewProcessFailure &failure) {
    if (!countsAsCrash(failure.failedKind()) || restarting_)
        return;
    // Set at once and not in the queued call, so further failures reported before that call runs
    // do not start a second restart.
    restarting_ = true;
    // On a later turn: the restart disposes the view whose signal is still
    // being delivered.
    QMetaObject::invokeMethod(
        this,
        [this, failure] {
            startDetached(handleCrash(failure), [](std::exception_ptr error) {
                logFailure("the restart after a crash failed:", error);
            });
        },
        Qt::QueuedConnection);
}

// The failure is taken by value because the coroutine may outlast the caller's object.
QCoro::Task<> WebviewIslandHost::handleCrash(WebviewProcessFailure failure) {
    auto alive = guard_.token();
    readyTimer_.cancel();
    setState(IslandHostState::crashed);
    // Emptied before the event, so messages for the dead page are lost but those a listener posts
    // in answer to the crash wait for the next page.
    queue_.clear();
    emitEvent(IslandEvent::crashedEvent(failure.toText()));

    const Instant now = clock_.now();
    // Forgets crashes older than the window. The list holds crashes that led to a restart: with a
    // limit of 3, three crashes in the window restart the island and a fourth leaves it crashed.
    std::erase_if(crashes_, [&](Instant at) { return now - at > kCrashWindow; });
    if (crashes_.size() >= static_cast<std::size_t>(kCrashLimit)) {
        problem_.set(QStringLiteral("the island crashed %1 times within %2 s")
                         .arg(kCrashLimit)
                         .arg(kCrashWindow.count()));
        restarting_ = false;
        co_return;
    }
    crashes_.push_back(now);

    co_await tearDownView();
    if (!alive)
        co_return;
    // The host may have been disposed while the old view was closing, and must not start a new
    // one.
    if (isDisposed()) {
        restarting_ = false;
        co_return;
    }
    try {
        co_await start();
    } catch (const std::exception &) {
        // Reported through the state, the problem and the events.
    }
    // The host itself may be gone after the await, so the token is tested before a member is
    // written.
    if (alive)
        restarting_ = false;
}

QCoro::Task<> WebviewIslandHost::tearDownView() {
    for (const QMetaObject::Connection &subscription : subscriptions_)
        disconnect(subscription);
    subscriptions_.clear();
    // Stops a start still suspended on the old view, which disconnecting the signals does not do.
    viewGuard_.invalidate();
    // Moved out before the first await, so that a post or focus call made meanwhile cannot reach
    // the closing view. The local owner keeps it alive until its disposal ends.
    std::unique_ptr<IslandWebview> old = std::move(webview_);
    initialized_ = nullptr;
    if (!old)
        co_return;
    // Widgets drop their element here, ahead of the disposal.
    emit webviewChanged();
    try {
        co_await old->dispose();
    } catch (const std::exception &error) {
        qWarning().noquote() << "island: the old view's disposal failed:" << error.what();
    }
}

void WebviewIslandHost::send(IslandWebview &view, QString json) {
    // Nobody waits for the delivery, so a failure is only logged. The handler captures nothing and
    // does not depend on the host.
    startDetached(view.post(std::move(json)), [](std::exception_ptr error) {
        logFailure("a message did not reach the page:", error);
    });
}

void WebviewIslandHost::post(std::shared_ptr<const IslandMessage> message) {
    if (!message || !accepts(*message) || isDisposed())
        return;
    QString json;
    try {
        // Written now even if it has to wait, so the queue holds finished text and a message that
        // cannot be written is dropped alone.
        json = QString::fromStdString(message->encode());
    } catch (const std::exception &error) {
        qWarning().noquote() << "island: dropped a" << QString::fromUtf8(message->type().data())
                             << "message that cannot be written:" << error.what();
        return;
    }
    if (state() == IslandHostState::ready && webview_) {
        send(*webview_, std::move(json));
        return;
    }
    // A full queue gives up its oldest message to make room for the new one.
    if (queue_.size() >= kQueueLimit)
        queue_.pop_front();
    queue_.push_back(std::move(json));
}

QCoro::Task<> WebviewIslandHost::setVisible(bool visible) {
    // Remembered first, so a view that is not initialized yet, or a later one after a restart,
    // gets the setting in start.
    visible_ = visible;
    if (IslandWebview *view = initializedView())
        co_await view->setVisible(visible);
}

QCoro::Task<> WebviewIslandHost::focus() {
    if (IslandWebview *view = initializedView())
        co_await view->moveFocus();
}

QCoro::Task<> WebviewIslandHost::releaseFocus() {
    // Before ready, post would queue the message and the page would be told to release focus long
    // after the request.
    if (state() == IslandHostState::ready)
        post(std::make_shared<FocusReleaseMessage>());
    if (IslandWebview *view = webview_.get())
        co_await view->reclaimFocus();
}

QCoro::Task<std::optional<QByteArray>> WebviewIslandHost::capturePreview() {
    IslandWebview *view = initializedView();
    if (!view || isDisposed())
        co_return std::nullopt;
    try {
        // The two plug-in exceptions count as no preview; others pass to the caller.
        co_return co_await view->capturePreview();
    } catch (const qn::PlatformException &) {
    } catch (const qn::MissingPluginException &) {
    }
    co_return std::nullopt;
}

QCoro::Task<> WebviewIslandHost::dispose() {
    if (isDisposed())
        co_return;
    // Set before anything is awaited, so a suspended start or a late handler sees that the host
    // has ended, and a second dispose returns at once.
    setState(IslandHostState::disposed);
    readyTimer_.cancel();
    queue_.clear();
    auto alive = guard_.token();
    co_await tearDownView();
    if (!alive)
        co_return;
    // Comes last, once the view is gone, and is skipped if the host was destroyed during the wait.
    closeEvents();
}

} // namespace quorlan::island
