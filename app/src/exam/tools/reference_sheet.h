#pragma once

#include <QWidget>
#include <functional>

namespace quorlan::sitting {

class FloatingPanel;
struct ReferenceFigure;

// The math reference sheet's content: the "REFERENCE" tag, the plane
// figures, the special right triangles' caption, the solids and three facts
// about angles. Figures keep their size; wider rows spread their cells.
class ReferenceSheetContent : public QWidget {
    Q_OBJECT

public:
    explicit ReferenceSheetContent(QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The floating "Reference Sheet" panel in `overlay`, its content scrolling.
FloatingPanel *makeReferenceSheet(std::function<void()> onClose, QWidget *overlay);

} // namespace quorlan::sitting
