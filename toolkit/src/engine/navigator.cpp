/*
 * Keeps a stack of routes, each with a frame widget and a slot for its result. A push builds the
 * frame, puts it on the stack and then suspends its coroutine on the slot. Removing a route stores
 * the result in that slot and queues the coroutine's wake-up on the application object. The slot
 * is shared between the route and the waiting coroutine, so the result outlives the route.
 */
#include "qn/toolkit/navigator.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <stdexcept>

namespace qn {

namespace {

// Dims everything beneath a modal route and centres the route's widget.
class ModalBarrier : public QWidget {
public:
    ModalBarrier(QWidget *content, ModalOptions options, std::function<void()> onDismiss,
                 QWidget *parent)
        : QWidget(parent)
        , content_(content)
        , options_(options)
        , onDismiss_(std::move(onDismiss)) {
        setObjectName(QStringLiteral("qn.navigator.barrier"));
        // As a child, the content is drawn over the barrier and deleted along with it.
        content_->setParent(this);
    }

    // Takes the size hint, raised to the minimum size and then cut to the barrier. With a hint of
    // 300x200, a minimum of 400x100 and a barrier of 800x600, the content gets 400x200 at (200,
    // 200).
    void layoutContent() {
        QSize size =
            content_->sizeHint().expandedTo(content_->minimumSize()).boundedTo(this->size());
        QRect area(QPoint(), size);
        area.moveCenter(rect().center());
        content_->setGeometry(area);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter(this).fillRect(rect(), options_.barrierColor);
    }

    void resizeEvent(QResizeEvent *) override { layoutContent(); }

    void mousePressEvent(QMouseEvent *event) override {
        // Accepted even when nothing is dismissed, so the press does not travel on to the
        // navigator.
        event->accept();
        // A press that the content ignores also arrives here, in barrier coordinates, so the
        // geometry test keeps it from dismissing the route.
        if (options_.barrierDismissible &&
            !content_->geometry().contains(event->position().toPoint()))
            onDismiss_();
    }

private:
    QWidget *content_;
    ModalOptions options_;
    std::function<void()> onDismiss_;
};

} // namespace

// Where a route's result waits for its pusher.
struct ResultSlot {
    bool settled = false;
    QVariant result;
    // Null until the pusher suspends, and again once settle() has taken it; a slot has room for
    // one waiter.
    std::coroutine_handle<> waiter;
};

struct Navigator::Route {
    QString name;
    bool modal = false;
    std::unique_ptr<QWidget> frame; // the page itself, or the barrier holding it
    std::shared_ptr<ResultSlot> slot = std::make_shared<ResultSlot>();
};

class Navigator::ResultAwaiter {
public:
    explicit ResultAwaiter(std::shared_ptr<ResultSlot> slot)
        : slot_(std::move(slot)) {}
    // A slot that is already settled gives its result without suspending.
    bool await_ready() const noexcept { return slot_->settled; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { slot_->waiter = waiter; }
    QVariant await_resume() const { return slot_->result; }

private:
    std::shared_ptr<ResultSlot> slot_;
};

Navigator::Navigator(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("qn.navigator"));
}

// Gives every pusher still waiting a null result, top route first. A resumed push reads just its
// slot, so it can finish after the navigator is gone.
Navigator::~Navigator() {
    while (!routes_.empty())
        removeTop({});
}

void Navigator::addRoute(const QString &name, RouteBuilder builder) {
    builders_[name] = std::move(builder);
}

QCoro::Task<QVariant> Navigator::push(const QString &name, QVariant arguments) {
    // Copies the slot pointer out of the route, because the route no longer exists when the wait
    // ends. An unknown name throws inside the coroutine, so the exception travels through the
    // task.
    auto slot = pushRoute(name, arguments, false, {}).slot;
    co_return co_await ResultAwaiter(std::move(slot));
}

QCoro::Task<QVariant> Navigator::pushModal(const QString &name, QVariant arguments,
                                           ModalOptions options) {
    auto slot = pushRoute(name, arguments, true, options).slot;
    co_return co_await ResultAwaiter(std::move(slot));
}

QCoro::Task<QVariant> Navigator::pushModal(QWidget *content, ModalOptions options) {
    auto slot = pushContent(QString(), content, true, options).slot;
    co_return co_await ResultAwaiter(std::move(slot));
}

Navigator::Route &Navigator::pushRoute(const QString &name, const QVariant &arguments, bool modal,
                                       const ModalOptions &options) {
    const auto builder = builders_.find(name);
    if (builder == builders_.end())
        throw std::invalid_argument("no route named " + name.toStdString());
    return pushContent(name, builder->second(arguments), modal, options);
}

Navigator::Route &Navigator::pushContent(const QString &name, QWidget *content, bool modal,
                                         const ModalOptions &options) {
    auto route = std::make_unique<Route>();
    route->name = name;
    route->modal = modal;
    if (modal) {
        Route *raw = route.get();
        route->frame = std::make_unique<ModalBarrier>(
            content, options,
            [this, raw] {
                if (!routes_.empty() && routes_.back().get() == raw)
                    removeTop({});
            },
            this);
    } else {
        content->setParent(this);
        route->frame.reset(content);
    }
    // The route is on the stack and laid out before routesChanged() is emitted, so listeners
    // already see it as current.
    routes_.push_back(std::move(route));
    layoutRoutes();
    content->setFocus(Qt::OtherFocusReason);
    emit routesChanged();
    return *routes_.back();
}

bool Navigator::pop(QVariant result) {
    if (routes_.size() <= 1)
        return false;
    removeTop(std::move(result));
    layoutRoutes();
    emit routesChanged();
    return true;
}

void Navigator::resetTo(const QString &name, QVariant arguments) {
    // Checked here as well as in pushRoute(), which would find an unknown name only after the
    // stack had been emptied.
    if (!builders_.contains(name))
        throw std::invalid_argument("no route named " + name.toStdString());
    while (!routes_.empty())
        removeTop({});
    pushRoute(name, arguments, false, {});
}

QString Navigator::currentRouteName() const {
    return routes_.empty() ? QString() : routes_.back()->name;
}

// For a modal route this is the barrier, not the content inside it.
QWidget *Navigator::currentRouteWidget() const {
    return routes_.empty() ? nullptr : routes_.back()->frame.get();
}

void Navigator::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutRoutes();
}

// Needs a stack that is not empty. The route leaves the stack before it is settled, and its frame
// is hidden at once because deletion waits for the event loop.
void Navigator::removeTop(QVariant result) {
    std::unique_ptr<Route> route = std::move(routes_.back());
    routes_.pop_back();
    settle(*route, std::move(result));
    route->frame->hide();
    // Deleted on a later turn: the route's own widget may be what called pop().
    route->frame.release()->deleteLater();
}

void Navigator::settle(Route &route, QVariant result) {
    ResultSlot &slot = *route.slot;
    slot.settled = true;
    slot.result = std::move(result);

    // Taking the handle out of the slot ensures it is resumed at most once. The result is stored
    // first, so the queued resume finds it.
    if (std::coroutine_handle<> waiter = std::exchange(slot.waiter, {})) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

void Navigator::layoutRoutes() {
    // The topmost page shows, with every modal above it; routes beneath it
    // stay alive but hidden so they keep their state.
    std::size_t firstShown = 0;
    // Searches downwards; the test before the decrement ends the loop after index 0 without
    // wrapping. For page A, page B, modal C it stops at 1, so A is hidden while B and C show. With
    // no page at all, everything shows from index 0.
    for (std::size_t i = routes_.size(); i-- > 0;) {
        if (!routes_[i]->modal) {
            firstShown = i;
            break;
        }
    }
    for (std::size_t i = 0; i < routes_.size(); ++i) {
        QWidget *frame = routes_[i]->frame.get();
        if (i < firstShown) {
            frame->hide();
            continue;
        }
        frame->setGeometry(rect());
        // An unchanged geometry sends no resize event, so the content is placed explicitly. The
        // cast holds because pushContent() gives every modal route a ModalBarrier as its frame.
        if (routes_[i]->modal)
            static_cast<ModalBarrier *>(frame)->layoutContent();
        frame->show();
        frame->raise();
    }
}

} // namespace qn
