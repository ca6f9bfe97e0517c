#pragma once

#include <QAccessibleWidget>

namespace quorlan {

class Pressable;

// How assistive technology sees a Pressable: a button with its label,
// enabled and selected states, and a press action that activates it.
class PressableAccessible : public QAccessibleWidget {
public:
    explicit PressableAccessible(Pressable *pressable);

    // Registers the factory once per process.
    static void installFactory();

    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    Pressable *pressable() const;
};

} // namespace quorlan
