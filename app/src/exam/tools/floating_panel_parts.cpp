/*
 * Implements the two parts of a floating panel that take the pointer: the title bar, which drags
 * it, and the corner grip, which resizes it. Both hold a reference to the panel, read its current
 * state when painting, and forward left-button pans to it without moving anything themselves. The
 * panel asks the bar for its height at a given width and then sets its geometry, upon which the
 * bar places its buttons and any title control. A new configuration reaches the bar through
 * rebuild, which replaces the buttons.
 */
#include "exam/tools/floating_panel_parts.h"

#include "exam/runner/runner_style_text.h"
#include "exam/tools/floating_panel.h"
#include "exam/tools/floating_panel_style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>

namespace quorlan::sitting {

namespace style = floating_panel_style;

namespace {

RunnerTextStyle titleStyle(bool dark) {
    return runnerText(14, {.colour = dark ? style::kTitleInkDark : style::kTitleInkLight,
                           .height = 20.0 / 14.0,
                           .weight = 700});
}

// Lines the title takes in `width`, at most two.
int titleLines(const QString &title, const QFont &font, double width) {
    QTextLayout layout(title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    // Each line needs its width before the next is created, because the width decides where the
    // next one starts. `lines` is the index of the line just made.
    while (layout.createLine().isValid()) {
        layout.lineAt(lines).setLineWidth(std::max(1.0, width));
        ++lines;
    }
    layout.endLayout();
    // Longer titles count as two lines, and the bar grows no further.
    return std::clamp(lines, 1, 2);
}

} // namespace

FloatingPanelTitleBar::FloatingPanelTitleBar(FloatingPanel &panel, QWidget *titleControl)
    : QWidget(&panel)
    , panel_(panel)
    , titleControl_(titleControl) {
    setObjectName(QStringLiteral("panel.titlebar"));
    if (titleControl_) {
        titleControl_->setParent(this);
    }
    // This reads panel_.config(), so the panel must have its configuration before it creates the
    // bar.
    rebuild();
}

void FloatingPanelTitleBar::rebuild() {
    const FloatingPanelConfig &config = panel_.config();
    // Later: the close button may be the one whose tap led here.
    for (PanelIconButton *old : {trailing_, close_}) {
        if (old) {
            // Deletion waits for the event loop, so the old button is hidden at once to keep it
            // from showing beside its replacement.
            old->hide();
            old->deleteLater();
        }
    }
    trailing_ = nullptr;
    if (config.trailing) {
        trailing_ = new PanelIconButton(*config.trailing, config.dark, this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        trailing_->show();
    }
    close_ = new PanelIconButton({&lucide::kX, QStringLiteral("Close ") + config.title,
                                  [this] {
                                      // The handler is looked up at the tap, not captured, so the
                                      // panel's current configuration decides what closing does.
                                      // An empty handler makes the tap do nothing.
                                      if (panel_.config().onClose) {
                                          panel_.config().onClose();
                                      }
                                  },
                                  QStringLiteral("panel.close.") + config.title},
                                 config.dark, this);
    close_->show();
    // Called directly because new buttons need placing even when the bar keeps its size; the
    // handler ignores its argument.
    resizeEvent(nullptr);
    update();
}

// The tallest of text, close button and title control sets the height. With one 20 px line and the
// 20 px button the result is 20 + 2 * 8 + 1 = 37. A title control counts as one line of text.
// close_ must exist, so rebuild has to run first.
int FloatingPanelTitleBar::heightFor(int width) const {
    const int buttons =
        close_->width() + (trailing_ ? trailing_->width() + style::kTrailingGap : 0);
    const RunnerTextStyle text = titleStyle(panel_.config().dark);
    const double titleWidth = width - 2 * style::kTitlePadX - buttons;
    const int lines =
        titleControl_ ? 1 : titleLines(panel_.config().title, text.font(), titleWidth);
    const int content = std::max({static_cast<int>(text.lineHeight()) * lines, close_->height(),
                                  titleControl_ ? titleControl_->sizeHint().height() : 0});
    return content + 2 * style::kTitlePadY + 1; // and the bottom border
}

// The space left of the leftmost button, less a gap of 8. It reads the buttons' positions, so they
// must be placed first: in a bar 358 wide the close button stands at 326 and the box is 306 wide,
// starting at 12.
QRectF FloatingPanelTitleBar::titleBox() const {
    const int right = trailing_ ? trailing_->x() - style::kTrailingGap : close_->x();
    return QRectF(style::kTitlePadX, style::kTitlePadY, right - style::kTitlePadX - 8,
                  height() - 1 - 2 * style::kTitlePadY);
}

void FloatingPanelTitleBar::resizeEvent(QResizeEvent *) {
    // The bottom border row is left out of the centring: at height 37 the middle is 18 and a 20 px
    // button starts at 8.
    const int middle = (height() - 1) / 2;
    const int closeX = width() - style::kTitlePadX - close_->width();
    close_->move(closeX, middle - close_->height() / 2);
    if (trailing_) {
        trailing_->move(closeX - style::kTrailingGap - trailing_->width(),
                        middle - trailing_->height() / 2);
    }
    // Placed after the buttons because titleBox depends on them. The control gets its preferred
    // width at most and is not stretched.
    if (titleControl_) {
        const QRectF box = titleBox();
        const int controlHeight = titleControl_->sizeHint().height();
        titleControl_->setGeometry(
            static_cast<int>(box.x()), middle - controlHeight / 2,
            std::min(static_cast<int>(box.width()), titleControl_->sizeHint().width()),
            controlHeight);
    }
}

void FloatingPanelTitleBar::paintEvent(QPaintEvent *) {
    const bool dark = panel_.config().dark;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rounded at the top to follow the frame's corners inside its border.
    const double radius = style::kRadius - 1;
    QPainterPath shape;
    const QRectF box(rect());
    shape.moveTo(box.left(), box.bottom() + 1);
    shape.lineTo(box.left(), box.top() + radius);
    // Qt counts angles anticlockwise from three o'clock, so starting at 180 with a sweep of -90
    // runs from the left edge up to the top.
    shape.arcTo(QRectF(box.left(), box.top(), 2 * radius, 2 * radius), 180, -90);
    shape.lineTo(box.right() + 1 - radius, box.top());
    shape.arcTo(QRectF(box.right() + 1 - 2 * radius, box.top(), 2 * radius, 2 * radius), 90, -90);
    shape.lineTo(box.right() + 1, box.bottom() + 1);
    shape.closeSubpath();
    painter.fillPath(
        shape, QColor::fromRgba(dark ? style::kTitleBackgroundDark : style::kTitleBackgroundLight));
    painter.fillRect(QRectF(0, height() - 1, width(), 1),
                     QColor::fromRgba(dark ? style::kTitleBorderDark : style::kTitleBorderLight));
    if (titleControl_) {
        return;
    }
    const RunnerTextStyle text = titleStyle(dark);
    painter.setFont(text.font());
    painter.setPen(QColor::fromRgba(text.colour));
    const QRectF title = titleBox();
    // Text beyond the two lines that the height allows for is cut off here, not painted over the
    // padding and border.
    painter.setClipRect(title);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                     panel_.config().title);
}

// Other buttons are accepted too, so their presses do not pass on to the panel behind. Global
// positions are used because the bar moves with the panel, and local ones would shift under the
// pointer during the drag.
void FloatingPanelTitleBar::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        panel_.dragStart(event->globalPosition());
    }
}

void FloatingPanelTitleBar::mouseMoveEvent(QMouseEvent *event) {
    event->accept();
    // A move event names no single button in button(), so the held ones are tested.
    if (event->buttons() & Qt::LeftButton) {
        panel_.dragUpdate(event->globalPosition());
    }
}

void FloatingPanelTitleBar::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    // Only the left button's release ends the drag; letting go of another one leaves it running.
    if (event->button() == Qt::LeftButton) {
        panel_.dragEnd();
    }
}

FloatingPanelGrip::FloatingPanelGrip(FloatingPanel &panel)
    : QWidget(&panel)
    , panel_(panel) {
    setObjectName(QStringLiteral("panel.grip"));
    setCursor(Qt::SizeFDiagCursor);
}

void FloatingPanelGrip::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = style::kGripSize;
    // The triangle fills the lower right half of the grip's square, with the right angle in the
    // panel's corner.
    QPainterPath triangle;
    triangle.moveTo(side, 0);
    triangle.lineTo(side, side);
    triangle.lineTo(0, side);
    triangle.closeSubpath();
    // Clipped by the frame's rounded corner, like the rest of the content.
    QPainterPath frame;
    // Shifting by -pos() brings the panel's outline into the grip's coordinates. For a grip at
    // (343, 403) in a panel of 360 by 420, the outline runs from (-343, -403) to (17, 17).
    frame.addRoundedRect(QRectF(panel_.rect()).translated(-QPointF(pos())), style::kRadius - 1,
                         style::kRadius - 1);
    triangle = triangle.intersected(frame);
    painter.fillPath(triangle, QColor::fromRgba(style::kGrip));
}

// Works like the title bar's handlers, with global positions because the grip moves as the panel
// grows.
void FloatingPanelGrip::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        panel_.resizeStart(event->globalPosition());
    }
}

void FloatingPanelGrip::mouseMoveEvent(QMouseEvent *event) {
    event->accept();
    if (event->buttons() & Qt::LeftButton) {
        panel_.resizeUpdate(event->globalPosition());
    }
}

void FloatingPanelGrip::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        panel_.resizeEnd();
    }
}

} // namespace quorlan::sitting
