/*
 * Paints a white page and stacks the child between two optional colour strips, with no margins or
 * spacing between them.
 */
#include "features/midterm/midterm_page.h"

#include "exam/runner/runner_style_color_rule.h"
#include "features/midterm/midterm_kit_style.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quorlan {

MidtermPage::MidtermPage(QWidget *child, bool showStrip, QWidget *parent)
    : QWidget(parent)
    , child_(child)
    , showStrip_(showStrip) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (showStrip)
        layout->addWidget(new sitting::ZuvColorRule(this));
    // Only the child has a stretch factor, so it gets the height the strips leave. Adding it also
    // makes the page its parent and owner.
    layout->addWidget(child, 1);
    if (showStrip)
        layout->addWidget(new sitting::ZuvColorRule(this));
}

void MidtermPage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(midterm_palette::kWhite));
}

} // namespace quorlan
