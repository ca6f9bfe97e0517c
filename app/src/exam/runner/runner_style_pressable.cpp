/*
 * Turns mouse, keyboard and accessibility input into calls of one tap handler, and tracks the
 * state the drawing depends on. Changes to the handler, the flag, hover and focus run inside
 * changeState(), which compares the state before and after and informs the subclass, the screen
 * and listeners only if it differs. Being enabled is computed from the flag and the handler, while
 * QWidget's own enabled property is left alone; a disabled control therefore still receives mouse
 * events and can swallow them.
 */
#include "exam/runner/runner_style_pressable.h"

#include "exam/runner/runner_style_pressable_accessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quorlan::sitting {

RunnerPressable::RunnerPressable(const QString &key, QWidget *parent)
    : QWidget(parent) {
    RunnerPressableAccessible::installFactory();
    setObjectName(key);
    setCursor(Qt::ArrowCursor);
    applyEnabled();
}

// Replacing one handler with another leaves the state equal, so nothing is repainted or emitted;
// going from none to one, or back, enables or disables the control if its flag is on.
void RunnerPressable::setOnTap(TapHandler handler) {
    changeState([&] { onTap_ = std::move(handler); });
}

void RunnerPressable::setEnabledFlag(bool enabled) {
    if (enabledFlag_ == enabled)
        return;
    changeState([&] { enabledFlag_ = enabled; });
}

void RunnerPressable::setLabel(const QString &label) {
    setAccessibleName(label);
}

// Selection is not part of PressState: a change here is told to assistive technology but causes no
// repaint, onStateChanged() or stateChanged().
void RunnerPressable::setSelected(std::optional<bool> selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    // The bits set in this object name which states changed, not their new values; those are read
    // from the accessible interface.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

PressState RunnerPressable::state() const {
    const bool enabled = isTappable();
    // hovered_ follows the pointer even while the control is disabled, so enabling it under a
    // resting pointer shows the hover at once.
    return {.hovered = hovered_ && enabled, .enabled = enabled, .focused = focused_};
}

void RunnerPressable::activate() {
    if (isTappable())
        onTap_();
}

void RunnerPressable::paintContent(QPainter &, const PressState &) {}

void RunnerPressable::onStateChanged(const PressState &) {}

void RunnerPressable::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paintContent(painter, state());
}

void RunnerPressable::mousePressEvent(QMouseEvent *event) {
    // Every button is taken here, enabled or not, so nothing beneath
    // reacts; only the left one can tap.
    event->accept();
    if (event->button() == Qt::LeftButton)
        leftDown_ = true;
}

void RunnerPressable::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const bool tapped = leftDown_ && rect().contains(event->position().toPoint());
    leftDown_ = false;
    if (tapped)
        activate();
}

void RunnerPressable::mouseMoveEvent(QMouseEvent *event) {
    event->accept();
}

void RunnerPressable::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    if (!hovered_)
        changeState([&] { hovered_ = true; });
}

void RunnerPressable::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    if (hovered_)
        changeState([&] { hovered_ = false; });
}

void RunnerPressable::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    changeState([&] { focused_ = true; });
}

void RunnerPressable::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    changeState([&] { focused_ = false; });
}

void RunnerPressable::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const bool activates = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (!activates || event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    event->accept();
    activate();
}

void RunnerPressable::changeState(const std::function<void()> &change) {
    const PressState before = state();
    const bool wasTappable = isTappable();
    change();
    // This step comes before the final comparison because applyEnabled() can drop the focus, which
    // re-enters changeState() through focusOutEvent(). Disabling a focused control thus notifies
    // twice: the inner call reports the lost focus, then the outer one the whole change.
    if (isTappable() != wasTappable) {
        applyEnabled();
        QAccessible::State changed;
        changed.disabled = true;
        changed.focusable = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    const PressState after = state();
    if (after == before)
        return;
    onStateChanged(after);
    update();
    emit stateChanged();
}

void RunnerPressable::applyEnabled() {
    if (isTappable()) {
        setFocusPolicy(Qt::TabFocus);
        return;
    }
    setFocusPolicy(Qt::NoFocus);
    // A NoFocus policy only prevents new focus; a control that already has it must give it up
    // explicitly.
    if (hasFocus())
        clearFocus();
}

} // namespace quorlan::sitting
