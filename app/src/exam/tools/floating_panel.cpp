/*
 * Keeps a floating panel's place and size in pos_ and size_ and derives the widget's geometry from
 * them. The title bar and the grip forward pointer positions as start, update and end calls; an
 * update changes pos_ or size_ and then goes through applyGeometry, which also lays out the
 * children. The configuration can be replaced while the panel is open, which rebuilds the title
 * bar's buttons.
 */
#include "exam/tools/floating_panel.h"

#include "exam/tools/floating_panel_parts.h"
#include "exam/tools/floating_panel_style.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace quorlan::sitting {

namespace style = floating_panel_style;

// `body` must not be null. config_ is filled first because the place, the size and the title bar's
// constructor read it, and applyGeometry comes last because it needs all three children.
FloatingPanel::FloatingPanel(FloatingPanelConfig config, QWidget *body, QWidget *parent,
                             QWidget *titleControl)
    : QWidget(parent)
    , config_(std::move(config))
    , pos_(config_.initialRect.topLeft())
    , size_(config_.initialRect.size())
    , body_(body) {
    setObjectName(config_.panelKey);
    setAccessibleName(config_.title);
    titleBar_ = new FloatingPanelTitleBar(*this, titleControl);
    body_->setParent(this);
    grip_ = new FloatingPanelGrip(*this);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor::fromRgba(style::kShadow));
    shadow->setOffset(0, style::kShadowOffsetY);
    shadow->setBlurRadius(style::kShadowBlur);
    setGraphicsEffect(shadow);
    applyGeometry();
}

void FloatingPanel::setConfig(FloatingPanelConfig config) {
    // Only a changed default size replaces size_. A rebuild that hands in 360 by 420 again keeps a
    // panel the user has stretched to 500 by 500.
    const bool newSize = config.initialRect.width() != config_.initialRect.width() ||
                         config.initialRect.height() != config_.initialRect.height();
    config_ = std::move(config);
    setObjectName(config_.panelKey);
    setAccessibleName(config_.title);
    if (newSize) {
        size_ = config_.initialRect.size();
    }
    titleBar_->rebuild();
    applyGeometry();
    update();
}

QSizeF FloatingPanel::windowSize() const {
    return parentWidget() ? QSizeF(parentWidget()->size()) : QSizeF(size());
}

void FloatingPanel::dragStart(QPointF pointer) {
    // The pointer is global and pos_ is relative to the parent; the constant offset between them
    // cancels out. With pos_ (260, 130) and the pointer at (500, 300) the anchor is (240, 170), so
    // moving to (510, 320) gives (270, 150).
    dragAnchor_ = pointer - pos_;
}

void FloatingPanel::dragUpdate(QPointF pointer) {
    if (!dragAnchor_) {
        return;
    }
    // In a window 1000 wide x stays within 0 to 880; in one 100 wide it becomes -20. std::clamp
    // would not do, as it requires ordered bounds.
    const QSizeF window = windowSize();
    // Lower bound first, upper bound last: in a window narrower than the
    // kept piece the panel ends at the negative upper bound.
    const double x =
        std::min(std::max(pointer.x() - dragAnchor_->x(), 0.0), window.width() - style::kKeepWidth);
    const double y = std::min(std::max(pointer.y() - dragAnchor_->y(), 0.0),
                              window.height() - style::kKeepHeight);
    pos_ = QPointF(x, y);
    applyGeometry();
}

void FloatingPanel::dragEnd() {
    dragAnchor_.reset();
}

void FloatingPanel::resizeStart(QPointF pointer) {
    // The anchor stays fixed for the whole pan. From width 360 at pointer x 800 it is 440, so x
    // 640 asks for 200 and a minimum of 260 holds until the pointer is back beyond 700.
    resizeAnchor_ = pointer - QPointF(size_.width(), size_.height());
}

void FloatingPanel::resizeUpdate(QPointF pointer) {
    if (!resizeAnchor_) {
        return;
    }
    // No upper limit: the panel may grow past the window's edges.
    size_ = QSizeF(std::max(config_.minSize.width(), pointer.x() - resizeAnchor_->x()),
                   std::max(config_.minSize.height(), pointer.y() - resizeAnchor_->y()));
    applyGeometry();
}

void FloatingPanel::resizeEnd() {
    resizeAnchor_.reset();
}

void FloatingPanel::applyGeometry() {
    setGeometry(QRectF(pos_, size_).toRect());
    // Laid out even if the size is unchanged, since a new title can change the bar's height.
    layoutParts();
}

void FloatingPanel::layoutParts() {
    // The children sit inside the 1 px border, so the frame's line stays
    // whole over them.
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    const int titleHeight = titleBar_->heightFor(inner.width());
    titleBar_->setGeometry(inner.x(), inner.y(), inner.width(), titleHeight);
    body_->setGeometry(inner.x(), inner.y() + titleHeight, inner.width(),
                       std::max(0, inner.height() - titleHeight));
    // QRect::right() is the last pixel inside, hence the + 1. In a panel 360 wide, right() is 358
    // and the grip covers 343 to 358. It overlaps the body, so it is raised.
    grip_->setGeometry(inner.right() + 1 - style::kGripSize, inner.bottom() + 1 - style::kGripSize,
                       style::kGripSize, style::kGripSize);
    grip_->raise();
}

void FloatingPanel::resizeEvent(QResizeEvent *) {
    layoutParts();
}

void FloatingPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // The half-pixel inset centres the 1 px pen on the outermost pixels, so the line is neither
    // cut off nor blurred.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kRadius,
                         style::kRadius);
    painter.fillPath(frame, QColor::fromRgba(style::kBackground));
    painter.setPen(QPen(QColor::fromRgba(style::kBorder), 1));
    painter.drawPath(frame);
}

} // namespace quorlan::sitting
