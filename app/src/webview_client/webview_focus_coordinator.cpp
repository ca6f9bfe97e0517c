/*
 * Takes the keyboard back for the application when a web view holds it at the wrong moment. Three
 * sources lead here: Qt's focusChanged, a controller's nativeFocus, and mouse or touch presses
 * seen by a filter on the application object. The handlers look up the parent chain to tell the
 * application's own widgets from a surface's, then start a detached reclaim through the
 * controller's messenger. add and remove maintain the shared instance and its list of surfaces,
 * and both need the surface's controller to be alive.
 */
#include "webview_client/webview_focus_coordinator.h"

#include "core/async/detached.h"
#include "webview_client/webview_controller.h"
#include "webview_client/webview_surface.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDebug>
#include <QEventPoint>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

namespace quorlan::webview_client {

namespace {

// Null whenever no surface is registered: the first add creates it and the remove that empties the
// list deletes it.
WebviewFocusCoordinator *theCoordinator = nullptr;

// A read-only field does not count, so focusing one leaves the keyboard with the view.
bool isEditableTextField(const QWidget *widget) {
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    // A spin box holds the focus on behalf of its inner line edit, so it has to be recognised by
    // its own type.
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    return false;
}

} // namespace

WebviewFocusCoordinator::WebviewFocusCoordinator() {
    // A filter on the application object sees the events of all widgets in the GUI thread, so no
    // widget has to be registered for presses.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { onApplicationFocus(now); });
}

WebviewFocusCoordinator::~WebviewFocusCoordinator() {
    qApp->removeEventFilter(this);
}

void WebviewFocusCoordinator::add(WebviewSurface *surface) {
    if (!theCoordinator)
        theCoordinator = new WebviewFocusCoordinator();
    theCoordinator->surfaces_.emplace_back(surface);
    connect(&surface->controller(), &WebviewController::nativeFocus, theCoordinator,
            &WebviewFocusCoordinator::onNativeFocus);
}

// Safe to call without an instance. Cleared pointers are dropped along with the surface, so the
// loop below may dereference what is left.
void WebviewFocusCoordinator::remove(WebviewSurface *surface) {
    if (!theCoordinator)
        return;
    auto &surfaces = theCoordinator->surfaces_;
    std::erase_if(surfaces,
                  [surface](const QPointer<WebviewSurface> &s) { return !s || s == surface; });
    // Another surface may share the controller: listen again for those.
    disconnect(&surface->controller(), &WebviewController::nativeFocus, theCoordinator,
               &WebviewFocusCoordinator::onNativeFocus);
    // The disconnect dropped the controller's connections for all its surfaces at once. If two
    // other surfaces still share it, the first pass connects again and the unique connection makes
    // the second pass a no-op.
    for (const QPointer<WebviewSurface> &other : surfaces) {
        if (&other->controller() == &surface->controller())
            connect(&other->controller(), &WebviewController::nativeFocus, theCoordinator,
                    &WebviewFocusCoordinator::onNativeFocus, Qt::UniqueConnection);
    }
    if (surfaces.empty()) {
        delete theCoordinator;
        theCoordinator = nullptr;
    }
}

bool WebviewFocusCoordinator::isInstalled() {
    return theCoordinator != nullptr;
}

// The walk goes up from the focused widget because the focus may sit in a child of the field.
// Focus inside a surface is ruled out first, even if that surface lies within a text field.
bool WebviewFocusCoordinator::applicationTextFieldHasFocus() {
    QWidget *focused = QApplication::focusWidget();
    if (!focused || surfaceAround(focused))
        return false;
    for (QWidget *widget = focused; widget; widget = widget->parentWidget()) {
        if (isEditableTextField(widget))
            return true;
    }
    return false;
}

WebviewSurface *WebviewFocusCoordinator::surfaceAround(QWidget *widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (auto *surface = qobject_cast<WebviewSurface *>(widget))
            return surface;
    }
    return nullptr;
}

// With a shared controller the first registered surface is returned, which is enough because
// callers only use its messenger.
WebviewSurface *WebviewFocusCoordinator::surfaceWithNativeFocus() const {
    for (const QPointer<WebviewSurface> &surface : surfaces_) {
        if (surface && surface->controller().hasNativeFocus())
            return surface;
    }
    return nullptr;
}

void WebviewFocusCoordinator::reclaimFocusFrom(WebviewSurface *surface) {
    startDetached(WebviewController::reclaimFocus(surface->controller().messenger()),
                  [](std::exception_ptr failure) {
                      qWarning().noquote() << "web view: the keyboard was not taken back:"
                                           << QString::fromStdString(describeFailure(failure));
                  });
}

// The view is identified by sender(), so this has to run as a slot of the controller's signal;
// called directly it would find no controller and do nothing. Losing the focus needs no answer.
void WebviewFocusCoordinator::onNativeFocus(bool focused) {
    if (!focused || !applicationTextFieldHasFocus())
        return;
    if (auto *controller = qobject_cast<WebviewController *>(sender())) {
        startDetached(WebviewController::reclaimFocus(controller->messenger()), {});
    }
}

// Qt passes null when no widget of the application has the focus any more, for example when
// another program is activated.
void WebviewFocusCoordinator::onApplicationFocus(QWidget *now) {
    if (!now || !applicationTextFieldHasFocus())
        return;
    if (WebviewSurface *surface = surfaceWithNativeFocus())
        reclaimFocusFrom(surface);
}

// Unlike the two focus handlers this asks for no text field: a press on a plain button takes the
// keyboard back too.
void WebviewFocusCoordinator::onPress(QWidget *target) {
    // A press on a view is the view's own; anywhere else in the application
    // it takes the keyboard back.
    if (surfaceAround(target))
        return;
    if (WebviewSurface *surface = surfaceWithNativeFocus())
        reclaimFocusFrom(surface);
}

bool WebviewFocusCoordinator::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // In Qt 6 both event types tested above derive from QPointerEvent, which makes the static
        // cast valid.
        const auto *input = static_cast<const QPointerEvent *>(event);
        const PressKey key{input->timestamp(), input->points().isEmpty()
                                                   ? QPointF()
                                                   : input->points().front().globalPosition()};
        // The widget under the pointer hears the press first; its parents
        // hear copies of it when it is not taken.
        if (widget && key != lastPress_) {
            // Stored only for widgets. The native window object hears a press before the widget
            // does, and recording it there would make the widget's own press look like a repeat. A
            // press at time 5000 and (300, 200) on a label is handled once; the copy for its
            // parent has the same key and is skipped.
            lastPress_ = key;
            onPress(widget);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorlan::webview_client
