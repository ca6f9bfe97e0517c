#pragma once

#include <QPalette>
#include <QWidget>

namespace quorlan::sitting {

// The grey of the exam page behind a tool in the saved pictures; set on the
// backdrop alone, so the tool's own colours show.
inline void paintBackdrop(QWidget &backdrop) {
    QPalette palette = backdrop.palette();
    palette.setColor(QPalette::Window, QColor(0xe5, 0xe7, 0xeb));
    backdrop.setPalette(palette);
    backdrop.setAutoFillBackground(true);
}

} // namespace quorlan::sitting
