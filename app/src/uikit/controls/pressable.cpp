/*
 * Collects pointer, focus and key events into a few flags and derives from them the state that is
 * drawn. A change to the hover, press or focus flags goes through stateChangedNow(), which updates
 * the focus ring, tells the subclass and listeners, and asks for a repaint; paintEvent() then
 * takes a fresh state(). Whether the control is enabled follows the tap handler, so changing that
 * goes through setOnTap(). Taps and keys end in activate().
 */
#include "uikit/controls/pressable.h"

#include "uikit/controls/focus_ring.h"
#include "uikit/controls/pressable_accessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>

namespace quorlan {

Pressable::Pressable(QWidget *parent)
    : QWidget(parent)
    , ring_(new FocusRing(this, 0)) {
    PressableAccessible::installFactory();
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
    // No handler is set yet, so the control starts disabled.
    setEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
}

void Pressable::setOnTap(TapHandler handler) {
    onTap_ = std::move(handler);
    const bool enabled = static_cast<bool>(onTap_);
    // Swapping one handler for another leaves the state as it was, so nothing is announced or
    // repainted.
    if (enabled == isEnabled())
        return;
    setEnabled(enabled);
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    stateChangedNow();
}

void Pressable::setFocusRingRadius(double radius) {
    ring_->setRadius(radius);
}

void Pressable::setSelected(bool selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

PressableState Pressable::state() const {
    // The stored flags survive a spell of being disabled, but only an
    // enabled control shows them.
    const bool enabled = hasTapHandler();
    return {.enabled = enabled,
            .hovered = enabled && hovered_,
            .pressed = enabled && pressed_,
            .focused = enabled && focusHighlight_ && hasFocus()};
}

void Pressable::activate() {
    if (!onTap_)
        return;
    // The handler may replace or destroy this control.
    const TapHandler handler = onTap_;
    // Touch no member after this call, as the control may be gone.
    handler();
}

void Pressable::paintContent(QPainter &, const PressableState &) {}

void Pressable::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintContent(painter, state());
}

void Pressable::setFlag(bool &flag, bool value) {
    if (flag == value)
        return;
    flag = value;
    stateChangedNow();
}

void Pressable::stateChangedNow() {
    ring_->setFocused(state().focused);
    onStateChanged();
    emit stateChanged();
    update();
}

void Pressable::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFlag(focusHighlight_, false);
    setFlag(pressed_, true);
}

void Pressable::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before activate(), since the handler may destroy the control.
    setFlag(pressed_, false);
    // A press that ends outside the control is a cancelled tap.
    if (rect().contains(event->position().toPoint()))
        activate();
}

void Pressable::enterEvent(QEnterEvent *event) {
    setFlag(hovered_, true);
    QWidget::enterEvent(event);
}

void Pressable::leaveEvent(QEvent *event) {
    setFlag(hovered_, false);
    QWidget::leaveEvent(event);
}

void Pressable::focusInEvent(QFocusEvent *event) {
    const Qt::FocusReason reason = event->reason();
    const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::ShortcutFocusReason;
    // Set directly rather than through setFlag(): hasFocus() has changed even when the highlight
    // flag has not, so listeners must be told either way.
    focusHighlight_ = byKeyboard;
    stateChangedNow();
    QWidget::focusInEvent(event);
}

void Pressable::focusOutEvent(QFocusEvent *event) {
    focusHighlight_ = false;
    // Losing focus cancels a press, so the release that follows is not a tap.
    pressed_ = false;
    stateChangedNow();
    QWidget::focusOutEvent(event);
}

void Pressable::keyPressEvent(QKeyEvent *event) {
    // Keyboard use turns focus highlights on, as it does across the toolkit.
    setFlag(focusHighlight_, true);
    const int key = event->key();
    // The keypad's Enter carries KeypadModifier and still counts; Ctrl+Enter goes to the base
    // class.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            event->accept();
            // A held key activates once; its repeats are swallowed.
            if (!event->isAutoRepeat())
                activate();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void Pressable::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        // OtherFocusReason is not a keyboard reason, so autofocus shows no ring until a key press
        // reaches the control.
        if (autofocus_ && isEnabled())
            setFocus(Qt::OtherFocusReason);
    }
}

} // namespace quorlan
