#pragma once

#include "app_look.h"
#include "test_output.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

namespace quorlan::test {

// Saves what `widget` shows under the test output folder.
inline void savePicture(QWidget &widget, const QString &name) {
    useAppLook();
    EXPECT_TRUE(widget.grab().save(qn::test::testOutputPath(name + QStringLiteral(".png"))));
}

// A plain backdrop for the pictures (a style sheet would reach the children).
inline void fillBackground(QWidget &widget, const QColor &colour) {
    QPalette colours = widget.palette();
    colours.setColor(QPalette::Window, colour);
    widget.setPalette(colours);
}

// The grey of the exam page behind a tool in the saved pictures; set on the
// backdrop alone, so the tool's own colours show.
inline void paintBackdrop(QWidget &backdrop) {
    fillBackground(backdrop, QColor(0xe5, 0xe7, 0xeb));
    backdrop.setAutoFillBackground(true);
}

inline void hoverOver(QWidget *widget) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &enter);
}

inline void pressKey(QWidget *widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

// A full click of `button` at `at` in the widget's coordinates.
inline void clickAt(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent down(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &up);
}

// A click on whatever child of `root` lies under `at` (root coordinates), as
// the window would deliver it.
inline void clickIn(QWidget *root, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QWidget *target = root->childAt(at);
    if (target == nullptr)
        target = root;
    clickAt(target, target->mapFrom(root, at), button);
}

} // namespace quorlan::test
