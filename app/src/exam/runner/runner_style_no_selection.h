#pragma once

#include <QWidget>

namespace quorlan::sitting {

// Wraps a subtree whose text must not be selectable: dragging over it selects
// nothing. Labels in it, and labels added to it later, lose their selection
// flags (links stay clickable).
class NoSelection : public QWidget {
    Q_OBJECT

public:
    explicit NoSelection(QWidget *child, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Clears selection in `root` and its subtree, and watches each widget
    // there for children added later.
    void cover(QWidget *root);
};

} // namespace quorlan::sitting
