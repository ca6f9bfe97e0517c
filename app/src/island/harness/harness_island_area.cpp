/*
 * Stacks three layers: the island's own view at the bottom, a transparent overlay that paints over
 * it, and the button that highlights the selection on top. The controller holds the state and
 * refresh() pulls from it, so refresh() has to run after the controller changes. The first refresh
 * that finds a host builds the view; place() then fits the view and the overlay to the area and
 * puts the button by the selection.
 */
#include "island/harness/harness_island_area.h"

#include "uikit/controls/app_button.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace quorlan::island {

// Draws the corner label, the selection frame and the failure cover; the
// pointer passes through it to the island.
class HarnessIslandArea::Overlay final : public QWidget {
public:
    Overlay(HarnessController &controller, const HarnessScreenStyle &style, QWidget *parent)
        : QWidget(parent)
        , controller_(controller)
        , style_(style) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Qt does not fill the background first, so the island stays visible where nothing is
        // painted.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (const auto &selection = controller_.lastSelection()) {
            const IslandRect &r = selection->rect();
            painter.setPen(QPen(QColor::fromRgba(style_.selectionFrame), 2));
            painter.setBrush(Qt::NoBrush);
            // A selection rectangle with no width, such as 0 by 18, is still drawn 2 wide, so the
            // frame can be seen.
            painter.drawRect(QRectF(r.x(), r.y(), std::max(2.0, r.w()), std::max(2.0, r.h())));
        }

        const QString text = overlayText();
        const QFont font = style_.overlay.font(this->font());
        const double width = style_.overlay.width(this->font(), text) + 20;
        const double height = style_.overlay.lineHeight() + 10;
        // The box hangs from the bottom right corner. Its size is the text plus 20 across and 10
        // down, so a longer label grows to the left.
        const QRectF box(this->width() - style_.overlayInset - width,
                         this->height() - style_.overlayInset - height, width, height);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(style_.overlayBox));
        painter.drawRoundedRect(box, 6, 6);
        style_.overlay.paint(painter, this->font(), box, Qt::AlignCenter, text);

        if (controller_.phase() == HarnessPhase::failed) {
            painter.fillRect(rect(), QColor::fromRgba(style_.failureCover));
            style_.failure.paint(painter, this->font(), QRectF(rect()).adjusted(24, 0, -24, 0),
                                 Qt::AlignCenter | Qt::TextWordWrap, controller_.statusText());
        }
    }

private:
    HarnessController &controller_;
    const HarnessScreenStyle &style_;
};

HarnessIslandArea::HarnessIslandArea(HarnessController &controller, const HarnessScreenStyle &style,
                                     QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , style_(style) {
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(style_.background));
    setPalette(colours);
    overlay_ = new Overlay(controller_, style_, this);
    highlight_ = new AppButton(
        QStringLiteral("Highlight"), [this] { controller_.highlightSelection(); },
        AppButtonTone::secondary, AppButtonSize::small, this);
    highlight_->hide();
    refresh();
}

QString HarnessIslandArea::overlayText() {
    return QStringLiteral("Drawn by Quorlan over the card");
}

void HarnessIslandArea::refresh() {
    // The view is built once and later refreshes keep it. A new child widget is stacked on top of
    // its siblings, so the overlay and then the button must be raised again, or the island would
    // cover them.
    if (!view_ && controller_.host()) {
        view_ = controller_.host()->buildView(this);
        view_->show();
        overlay_->raise();
        highlight_->raise();
    }
    highlight_->setVisible(controller_.lastSelection().has_value());
    place();
    overlay_->update();
}

void HarnessIslandArea::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    place();
}

void HarnessIslandArea::place() {
    if (view_)
        view_->setGeometry(rect());
    overlay_->setGeometry(rect());
    if (const auto &selection = controller_.lastSelection()) {
        // With selectionAbove at 40, a selection at y 100 puts the button at 60, and one at y 25
        // puts it at 0 instead of -15.
        const IslandRect &r = selection->rect();
        // Above the selection, but never above the area's top edge.
        const double top = std::max(0.0, r.y() - style_.selectionAbove);
        highlight_->resize(highlight_->sizeHint());
        highlight_->move(static_cast<int>(r.x()), static_cast<int>(top));
    }
}

} // namespace quorlan::island
