/*
 * Strips the text-selection flags from the labels in a widget tree and keeps doing so as the tree
 * grows. cover() treats a root with all its descendants and makes this object their event filter;
 * eventFilter() sends each widget added later back through cover(), so its own subtree is watched
 * in turn.
 */
#include "exam/runner/runner_style_no_selection.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace quorlan::sitting {

namespace {

// Only the two selection bits are masked out; a label's link flags stay as they were.
void clearSelection(QWidget *widget) {
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setTextInteractionFlags(label->textInteractionFlags() &
                                       ~(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
}

} // namespace

NoSelection::NoSelection(QWidget *child, QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child);
    cover(this);
}

void NoSelection::cover(QWidget *root) {
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        clearSelection(widget);
        // Installing twice is harmless: Qt keeps one entry per filter.
        widget->installEventFilter(this);
    }
}

bool NoSelection::eventFilter(QObject *watched, QEvent *event) {
    // Both events are needed: at ChildAdded a child may still be under construction and not yet
    // pass as a QLabel, while ChildPolished comes once it is complete.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
        auto *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            cover(static_cast<QWidget *>(child));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorlan::sitting
