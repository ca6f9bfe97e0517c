#pragma once

#include "app_look.h"
#include "event_loop.h"
#include "test_output.h"
#include "uikit/theme/app_palette.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace quorlan::test {

// A window on the page background, as the shell shows its pages.
inline void paintAsPage(QWidget &window) {
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(palette::kPageBackground));
    window.setPalette(colours);
    window.setAutoFillBackground(true);
}

// Lays the window out and saves what it shows under the test's output.
inline void saveShot(QWidget &window, const QString &name) {
    qn::test::drainEvents();
    window.grab().save(qn::test::testOutputPath(name + QStringLiteral(".png")));
}

} // namespace quorlan::test
