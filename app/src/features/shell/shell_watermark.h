#pragma once

#include <QWidget>

namespace quorlan {

struct ShellStyle;

// The brand mark faintly behind the page, at the bottom right; the smaller
// of 55 % of the window's width and 560 wide. Ignores the pointer and is
// hidden from assistive technology.
class ShellWatermark : public QWidget {
    Q_OBJECT

public:
    explicit ShellWatermark(QWidget *parent = nullptr);

    // The mark's box in this widget, for a window of the given width.
    QRectF markRect(double windowWidth) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ShellStyle &style_;
};

} // namespace quorlan
