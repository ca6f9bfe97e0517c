#pragma once

#include <QAccessibleWidget>

namespace quorlan::sitting {

class RunnerPressable;

// How assistive technology sees a runner control: a button with its label,
// enabled as the control computes it, selected where the control has a
// chosen state, and a press action that activates it.
class RunnerPressableAccessible : public QAccessibleWidget {
public:
    explicit RunnerPressableAccessible(RunnerPressable *pressable);

    // Registers the factory once per process.
    static void installFactory();

    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    RunnerPressable *pressable() const;
};

} // namespace quorlan::sitting
