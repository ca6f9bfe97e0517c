#pragma once

#include "exam/tools/floating_panel_icon_button.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorlan::sitting {

class FloatingPanelTitleBar;
class FloatingPanelGrip;

// How a tool configures its panel; a tool hands a fresh one on each rebuild.
struct FloatingPanelConfig {
    QString title;
    std::function<void()> onClose;
    QRectF initialRect; // window coordinates: default place and size
    QSizeF minSize;
    std::optional<PanelIconButtonConfig> trailing;
    bool dark = false;
    QString panelKey;
};

// The window-like frame of a tool floating over the exam: a title bar that
// drags it, a close button, the tool's body and a grip that resizes it. It
// lives in the runner's overlay (its parent, the window's area), whose size
// limits a drag; its place and size last only while it is shown.
class FloatingPanel : public QWidget {
    Q_OBJECT

public:
    // `body` is taken over; `titleControl`, when given, replaces the title
    // text (which stays the panel's label).
    FloatingPanel(FloatingPanelConfig config, QWidget *body, QWidget *parent,
                  QWidget *titleControl = nullptr);

    // A rebuild: a new default size is taken where the panel stands; a new
    // default place alone changes nothing.
    void setConfig(FloatingPanelConfig config);
    const FloatingPanelConfig &config() const { return config_; }

    QPointF panelPos() const { return pos_; }
    QSizeF panelSize() const { return size_; }
    QWidget *body() const { return body_; }

    // The pans of the title bar and the grip, in global pointer positions.
    void dragStart(QPointF pointer);
    void dragUpdate(QPointF pointer);
    void dragEnd();
    void resizeStart(QPointF pointer);
    void resizeUpdate(QPointF pointer);
    void resizeEnd();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyGeometry();
    void layoutParts();
    QSizeF windowSize() const;

    FloatingPanelConfig config_;
    QPointF pos_;
    QSizeF size_;
    std::optional<QPointF> dragAnchor_;
    std::optional<QPointF> resizeAnchor_;
    FloatingPanelTitleBar *titleBar_;
    QWidget *body_;
    FloatingPanelGrip *grip_;
};

} // namespace quorlan::sitting
