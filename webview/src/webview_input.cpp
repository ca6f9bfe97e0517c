// Input that the application forwards to a Webview, and the view's own
// input that it watches: the page's cursor and the zoom gestures it keeps
// from the page while zoom control is off.
#include "cursor_names.h"
#include "webview.h"
#include "wheel_step.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>
#include <QTouchEvent>
#include <QWebEngineView>
#include <QWheelEvent>
#include <map>

namespace quorlan::webview {

namespace {

// Pointer kinds of the channel.
constexpr std::int32_t kPointerDown = 1;
constexpr std::int32_t kPointerUp = 4;
constexpr std::int32_t kPointerUpdate = 5;
// How often the page's cursor is read while a pointer is over the view.
constexpr int kCursorWatchMs = 100;

bool isZoomKey(const QKeyEvent &key) {
    if (!(key.modifiers() & Qt::ControlModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Minus:
    case Qt::Key_Equal:
    case Qt::Key_0:
        return true;
    default:
        return false;
    }
}

const QPointingDevice *touchScreen() {
    static const QPointingDevice device(
        QStringLiteral("quorlan-forwarded-touch"), 0x7175, QInputDevice::DeviceType::TouchScreen,
        QPointingDevice::PointerType::Finger,
        QInputDevice::Capability::Position | QInputDevice::Capability::Area, 10, 0);
    return &device;
}

} // namespace

// Watches the view and every widget the browser puts inside it (the page's
// render widget comes and goes with the render process). The browser sets
// the page's cursor on its render item without any event, so while a
// pointer is over the view the cursor is read a few times a second and
// reported when it changed.
class ViewInputFilter : public QObject {
public:
    explicit ViewInputFilter(Webview &view)
        : QObject(view.surface())
        , view_(view) {
        watch(view.surface());
        cursorWatch_.setInterval(kCursorWatchMs);
        QObject::connect(&cursorWatch_, &QTimer::timeout, this, [this] { readCursor(); });
    }

    // Touch points in contact, by pointer id.
    std::map<std::int32_t, QPointF> touches;

    // A pointer the application forwards moved, inside the view or not.
    void pointerMoved(bool inside) {
        readCursor();
        if (inside)
            cursorWatch_.start();
        else
            cursorWatch_.stop();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                watch(child);
            break;
        case QEvent::Enter:
            if (qobject_cast<QQuickWidget *>(watched))
                pointerMoved(true);
            break;
        case QEvent::Leave:
            if (qobject_cast<QQuickWidget *>(watched))
                pointerMoved(false);
            break;
        case QEvent::Wheel:
            if (!view_.zoomControlEnabled() &&
                (static_cast<QWheelEvent *>(event)->modifiers() & Qt::ControlModifier))
                return true;
            break;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            if (!view_.zoomControlEnabled() && isZoomKey(*static_cast<QKeyEvent *>(event)))
                return true;
            break;
        case QEvent::NativeGesture:
            // Pinch zoom and the swipe that would go back in history.
            return true;
        default:
            break;
        }
        return false;
    }

private:
    void watch(QWidget *widget) {
        widget->installEventFilter(this);
        for (QWidget *child : widget->findChildren<QWidget *>())
            child->installEventFilter(this);
    }

    // The page's render item: the only item of the browser's quick widget.
    const QQuickItem *renderItem() const {
        const auto *quick = view_.surface()->findChild<QQuickWidget *>();
        const QQuickItem *root = quick ? quick->rootObject() : nullptr;
        return root && !root->childItems().isEmpty() ? root->childItems().constFirst() : nullptr;
    }

    void readCursor() {
        const QQuickItem *item = renderItem();
        if (!item)
            return;
        const Qt::CursorShape shape = item->cursor().shape();
        if (reported_ && shape == lastShape_)
            return;
        reported_ = true;
        lastShape_ = shape;
        if (view_.callbacks().onCursorChanged)
            view_.callbacks().onCursorChanged(std::string(cursorName(shape)));
    }

    Webview &view_;
    QTimer cursorWatch_;
    bool reported_ = false;
    Qt::CursorShape lastShape_ = Qt::ArrowCursor;
};

void Webview::installInputFilter() {
    inputFilter_ = new ViewInputFilter(*this);
}

QWidget *Webview::inputTarget() const {
    if (!view_)
        return nullptr;
    return view_->focusProxy() ? view_->focusProxy() : view_.data();
}

void Webview::sendMouse(QEvent::Type type, Qt::MouseButton button) {
    QWidget *target = inputTarget();
    if (!valid_ || !target)
        return;
    const QPointF global = target->mapToGlobal(mousePoint_);
    QMouseEvent event(type, mousePoint_, mousePoint_, global, button, heldButtons_,
                      QApplication::keyboardModifiers());
    QApplication::sendEvent(target, &event);
}

void Webview::setCursorPos(double x, double y) {
    mousePoint_ = QPointF(x, y);
    sendMouse(QEvent::MouseMove, Qt::NoButton);
    if (valid_ && view_ && inputFilter_)
        inputFilter_->pointerMoved(view_->rect().contains(mousePoint_.toPoint()));
}

void Webview::setPointerButton(std::int32_t button, bool isDown) {
    Qt::MouseButton which = Qt::NoButton;
    switch (button) {
    case 1:
        which = Qt::LeftButton;
        break;
    case 2:
        which = Qt::RightButton;
        break;
    case 3:
        which = Qt::MiddleButton;
        break;
    default:
        return;
    }
    heldButtons_.setFlag(which, isDown);
    sendMouse(isDown ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, which);
}

void Webview::setScrollDelta(double dx, double dy) {
    QWidget *target = inputTarget();
    if (!valid_ || !target)
        return;
    const auto send = [&](QPoint angle) {
        QWheelEvent event(mousePoint_, target->mapToGlobal(mousePoint_), QPoint(), angle,
                          heldButtons_, QApplication::keyboardModifiers(), Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(target, &event);
    };
    if (dx != 0)
        send(QPoint(wheelStep(dx), 0));
    if (dy != 0)
        send(QPoint(0, wheelStep(dy)));
}

void Webview::setPointerUpdate(std::int32_t pointer, std::int32_t kind, double x, double y, double,
                               double) {
    QWidget *target = inputTarget();
    if (!valid_ || !target || !inputFilter_)
        return;
    std::map<std::int32_t, QPointF> &touches = inputFilter_->touches;
    const QPointF point(x, y);
    QEventPoint::State state = QEventPoint::State::Stationary;
    QEvent::Type type = QEvent::TouchUpdate;
    if (kind == kPointerDown) {
        state = QEventPoint::State::Pressed;
        type = touches.empty() ? QEvent::TouchBegin : QEvent::TouchUpdate;
        touches[pointer] = point;
    } else if (kind == kPointerUpdate && touches.contains(pointer)) {
        state = QEventPoint::State::Updated;
        touches[pointer] = point;
    } else if (kind == kPointerUp && touches.contains(pointer)) {
        state = QEventPoint::State::Released;
        touches.erase(pointer);
        type = touches.empty() ? QEvent::TouchEnd : QEvent::TouchUpdate;
    } else {
        // Activation, hover and contact-less updates move no finger.
        return;
    }
    QList<QEventPoint> points;
    points.append(QEventPoint(pointer, state, point, target->mapToGlobal(point)));
    for (const auto &[id, at] : touches) {
        if (id != pointer)
            points.append(
                QEventPoint(id, QEventPoint::State::Stationary, at, target->mapToGlobal(at)));
    }
    QTouchEvent event(type, touchScreen(), QApplication::keyboardModifiers(), points);
    QApplication::sendEvent(target, &event);
}

bool Webview::setZoomControlEnabled(bool enabled) {
    zoomControlEnabled_ = enabled;
    return true;
}

} // namespace quorlan::webview
