/*
 * Presents each RunnerPressable to assistive technology as a button. Qt obtains the interface
 * through create(), and every answer is read from the control when asked for, so no copy of its
 * state has to be kept in step.
 */
#include "exam/runner/runner_style_pressable_accessible.h"

#include "exam/runner/runner_style_pressable.h"

namespace quorlan::sitting {

namespace {

QAccessibleInterface *create(const QString &, QObject *object) {
    if (auto *pressable = qobject_cast<RunnerPressable *>(object))
        return new RunnerPressableAccessible(pressable);
    // Null means the object is not ours, and Qt goes on to its other factories.
    return nullptr;
}

} // namespace

RunnerPressableAccessible::RunnerPressableAccessible(RunnerPressable *pressable)
    : QAccessibleWidget(pressable, QAccessible::Button) {}

void RunnerPressableAccessible::installFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(&create);
        return true;
    }();
    (void)installed;
}

RunnerPressable *RunnerPressableAccessible::pressable() const {
    return static_cast<RunnerPressable *>(widget());
}

QAccessible::State RunnerPressableAccessible::state() const {
    QAccessible::State result = QAccessibleWidget::state();
    // The base class judges by QWidget's enabled property, which the control does not use, so both
    // flags are overwritten here.
    result.disabled = !pressable()->isTappable();
    result.focusable = pressable()->isTappable();
    // An unset choice gives neither flag; a choice of false gives selectable but not selected.
    result.selectable = pressable()->selected().has_value();
    result.selected = pressable()->selected().value_or(false);
    return result;
}

QString RunnerPressableAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Name)
        return pressable()->label();
    return QAccessibleWidget::text(type);
}

QStringList RunnerPressableAccessible::actionNames() const {
    return {pressAction()};
}

void RunnerPressableAccessible::doAction(const QString &actionName) {
    // activate() checks isTappable() itself, so a press on a disabled control does nothing.
    if (actionName == pressAction())
        pressable()->activate();
}

} // namespace quorlan::sitting
