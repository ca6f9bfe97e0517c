/*
 * Shows a controller's texture in a widget and reports where that widget lies in its window. The
 * texture is added once, at construction or when the controller reports that it is initialised.
 * Events of the surface and of its watched ancestors lead to checkGeometry, which drops unchanged
 * bounds and starts sendGeometry detached; that waits for the controller before calling setSize.
 * The page's cursor takes a separate path through the optional mapping.
 */
#include "webview_client/webview_surface.h"

#include "core/async/detached.h"
#include "webview_client/webview_controller.h"
#include "webview_client/webview_focus_coordinator.h"

#include <QDebug>
#include <QEvent>
#include <QStackedLayout>

namespace quorlan::webview_client {

WebviewSurface::WebviewSurface(WebviewController &controller, qn::TextureRegistrar &textures,
                               CursorMapping cursorMapping, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , textures_(&textures)
    , cursorMapping_(std::move(cursorMapping)) {
    auto *layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setCursor(cursorShape(cursor_));
    connect(&controller_, &WebviewController::initializedChanged, this, [this](bool initialized) {
        if (initialized)
            attachTexture();
    });
    connect(&controller_, &WebviewController::cursorChanged, this, &WebviewSurface::showCursor);
    // A controller that is already initialised may have sent its signal before the connection
    // above, so its state is read as well.
    if (controller_.isInitialized())
        attachTexture();
    WebviewFocusCoordinator::add(this);
}

WebviewSurface::~WebviewSurface() {
    // Done in the destructor body, while controller() can still be read by the coordinator.
    WebviewFocusCoordinator::remove(this);
    for (const QPointer<QWidget> &ancestor : watchedAncestors_) {
        if (ancestor)
            ancestor->removeEventFilter(this);
    }
}

// Both callers make sure the controller is initialised before its texture id is read. A second
// call finds the texture and returns.
void WebviewSurface::attachTexture() {
    if (texture_ || !textures_ || controller_.isDisposed())
        return;
    texture_ = new qn::Texture(*textures_, controller_.textureId(), this);
    layout()->addWidget(texture_);
}

void WebviewSurface::showCursor(WebviewCursor asked) {
    // Mapped before the comparison, so two asked cursors that map to the same one set the shape
    // once.
    const WebviewCursor shown = cursorMapping_ ? cursorMapping_(asked) : asked;
    if (shown == cursor_)
        return;
    cursor_ = shown;
    setCursor(cursorShape(cursor_));
}

bool WebviewSurface::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::ParentChange:
        watchAncestors();
        checkGeometry();
        break;
    case QEvent::Show:
        // Bounds that changed while the surface was hidden were skipped by checkGeometry; showing
        // it catches up.
        watchAncestors();
        checkGeometry();
        break;
    case QEvent::Resize:
    case QEvent::Move:
    // A move to another screen can change the pixel ratio while size and position stay the same.
    case QEvent::ScreenChangeInternal:
        checkGeometry();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool WebviewSurface::eventFilter(QObject *watched, QEvent *event) {
    // An ancestor that moves or is laid out again moves this surface inside
    // the window without a move event of its own.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        checkGeometry();
    else if (event->type() == QEvent::ParentChange)
        watchAncestors();
    return QWidget::eventFilter(watched, event);
}

// Rebuilds the whole list, since a new parent anywhere in the chain changes what lies above it.
// The window itself is left out: positions are relative to it, so moving it changes nothing.
void WebviewSurface::watchAncestors() {
    for (const QPointer<QWidget> &ancestor : watchedAncestors_) {
        if (ancestor)
            ancestor->removeEventFilter(this);
    }
    watchedAncestors_.clear();
    for (QWidget *ancestor = parentWidget(); ancestor && !ancestor->isWindow();
         ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        watchedAncestors_.emplace_back(ancestor);
    }
}

void WebviewSurface::checkGeometry() {
    if (!isVisible() || width() <= 0 || height() <= 0)
        return;
    Geometry geometry{QSizeF(size()), QPointF(mapTo(window(), QPoint(0, 0))), devicePixelRatioF()};
    if (lastGeometry_ == geometry)
        return;
    // Recorded before the send ends, so several events for one change start one send. A surface of
    // 640 by 480 at (20, 60) whose parent moves down by 10 yields (20, 70) and is sent once.
    lastGeometry_ = geometry;
    startDetached(sendGeometry(geometry), [](std::exception_ptr failure) {
        qWarning().noquote() << "web view: the view's bounds were not sent:"
                             << QString::fromStdString(describeFailure(failure));
    });
}

// The geometry is taken by value, so the coroutine keeps its own copy while suspended.
QCoro::Task<> WebviewSurface::sendGeometry(Geometry geometry) {
    auto alive = guard_.token();
    // Sends made before the view exists wait for it and then go in order.
    co_await controller_.initializedOrDisposed();
    // The surface may be destroyed during the wait, so the token is tested first; controller_ is
    // reached through this and must not be touched otherwise.
    if (!alive || !controller_.isInitialized() || controller_.isDisposed())
        co_return;
    co_await controller_.setSize(geometry.size, geometry.position, geometry.devicePixelRatio);
}

} // namespace quorlan::webview_client
