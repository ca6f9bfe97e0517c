// Input that the application forwards to a Webview, and the view's own
// input that it watches: cursor changes and the zoom gestures it keeps from
// the page while zoom control is off.
#include "cursor_names.h"
#include "webview.h"
#include "wheel_step.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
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
// render widget comes and goes with the render process).
class ViewInputFilter : public QObject {
public:
    explicit ViewInputFilter(Webview &view)
        : QObject(view.surface())
        , view_(view) {
        watch(view.surface());
    }

    // Touch points in contact, by pointer id.
    std::map<std::int32_t, QPointF> touches;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                watch(child);
            break;
        case QEvent::CursorChange:
            if (auto *widget = qobject_cast<QWidget *>(watched);
                widget && view_.callbacks().onCursorChanged)
                view_.callbacks().onCursorChanged(
                    std::string(cursorName(widget->cursor().shape())));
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

    Webview &view_;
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
