/*
 * Gives Qt's accessibility layer an adapter that reads its answers from the Pressable on each
 * query and keeps no copy of its own. The factory makes adapters for Pressable objects, and the
 * press action comes back through activate(), the same path as a tap.
 */
#include "uikit/controls/pressable_accessible.h"

#include "uikit/controls/pressable.h"

namespace quorlan {

namespace {

QAccessibleInterface *create(const QString &, QObject *object) {
    if (auto *pressable = qobject_cast<Pressable *>(object))
        return new PressableAccessible(pressable);
    // Null leaves other classes to the remaining factories.
    return nullptr;
}

} // namespace

PressableAccessible::PressableAccessible(Pressable *pressable)
    : QAccessibleWidget(pressable, QAccessible::Button) {}

void PressableAccessible::installFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(&create);
        return true;
    }();
    (void)installed;
}

Pressable *PressableAccessible::pressable() const {
    // The constructor accepts only a Pressable, so the cast holds.
    return static_cast<Pressable *>(widget());
}

QAccessible::State PressableAccessible::state() const {
    QAccessible::State result = QAccessibleWidget::state();
    result.disabled = !pressable()->hasTapHandler();
    result.selectable = pressable()->isSelected();
    result.selected = pressable()->isSelected();
    return result;
}

QString PressableAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Name)
        return pressable()->semanticLabel();
    return QAccessibleWidget::text(type);
}

int PressableAccessible::childCount() const {
    // This and child() test the same flag, so the count and the children agree.
    return pressable()->excludeSemantics() ? 0 : QAccessibleWidget::childCount();
}

QAccessibleInterface *PressableAccessible::child(int index) const {
    return pressable()->excludeSemantics() ? nullptr : QAccessibleWidget::child(index);
}

QStringList PressableAccessible::actionNames() const {
    return {pressAction()};
}

void PressableAccessible::doAction(const QString &actionName) {
    // Without a tap handler activate() does nothing.
    if (actionName == pressAction())
        pressable()->activate();
}

} // namespace quorlan
