#pragma once

#include "exam/tools/floating_panel_icon_button.h"

#include <QWidget>

namespace quorlan::sitting {

class FloatingPanel;

// The title bar: title text or control, the optional extra button and the
// close button. It takes every pointer event over its area; a left drag
// moves the panel, a right click does nothing.
class FloatingPanelTitleBar : public QWidget {
    Q_OBJECT

public:
    FloatingPanelTitleBar(FloatingPanel &panel, QWidget *titleControl);

    void rebuild();
    int heightFor(int width) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF titleBox() const;

    FloatingPanel &panel_;
    QWidget *titleControl_;
    PanelIconButton *trailing_ = nullptr;
    PanelIconButton *close_ = nullptr;
};

// The bottom-right grip that resizes the panel.
class FloatingPanelGrip : public QWidget {
    Q_OBJECT

public:
    explicit FloatingPanelGrip(FloatingPanel &panel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    FloatingPanel &panel_;
};

} // namespace quorlan::sitting
