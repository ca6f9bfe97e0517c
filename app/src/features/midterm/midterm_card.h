#pragma once

#include "uikit/controls/box_shadow.h"

#include <QRgb>
#include <QWidget>
#include <vector>

namespace quorlan {

// The look of a midterm card: a filled box with round corners, a hairline
// border and soft shadows.
struct MidtermCardStyle {
    int padding = 32;
    double radius = 16;
    QRgb border = 0xFFE2E8F0;
    QRgb fill = 0xFFFFFFFF;
    std::vector<BoxShadow> shadows;

    // The white card of the card pages.
    static const MidtermCardStyle &page();
    // The plain bordered cards inside a page (the rules' lists).
    static const MidtermCardStyle &inner();
};

// A card around one child, which it pads on every side. The shadows are drawn
// inside the card's margins, so the card stays within its box.
class MidtermCard : public QWidget {
    Q_OBJECT

public:
    MidtermCard(QWidget *child, const MidtermCardStyle &style = MidtermCardStyle::page(),
                QWidget *parent = nullptr);

    const MidtermCardStyle &style() const { return style_; }
    QWidget *child() const { return child_; }
    // The card's box inside the widget.
    QRectF cardRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MidtermCardStyle style_;
    QWidget *child_;
};

} // namespace quorlan
