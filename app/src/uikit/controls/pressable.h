#pragma once

#include "uikit/controls/pressable_state.h"

#include <QWidget>
#include <functional>

namespace quorlan {

class FocusRing;

// The base of every tappable kit control: turns pointer, hover, focus and
// keyboard activation (Enter, Return, Space) into a PressableState and hands
// it to paintContent(). Without a tap handler the control is disabled. The
// cursor stays the plain arrow. Announced as a button. It shows its own
// keyboard focus ring; a control only says which corner radius it has.
class Pressable : public QWidget {
    Q_OBJECT

public:
    using TapHandler = std::function<void()>;

    explicit Pressable(QWidget *parent = nullptr);

    // An empty handler disables the control.
    virtual void setOnTap(TapHandler handler);
    bool hasTapHandler() const { return static_cast<bool>(onTap_); }

    void setSemanticLabel(const QString &label) { setAccessibleName(label); }
    QString semanticLabel() const { return accessibleName(); }
    void setExcludeSemantics(bool exclude) { excludeSemantics_ = exclude; }
    bool excludeSemantics() const { return excludeSemantics_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Asks for focus when first shown.
    void setAutofocus(bool autofocus) { autofocus_ = autofocus; }
    bool autofocus() const { return autofocus_; }

    PressableState state() const;
    FocusRing *focusRing() const { return ring_; }

    // Runs the tap handler, if any: what a tap, a key and the accessibility
    // press all call.
    void activate();

signals:
    void stateChanged();

protected:
    // Draws the control; called on every repaint with a fresh state.
    virtual void paintContent(QPainter &painter, const PressableState &state);
    // Called when a flag changes, before the repaint.
    virtual void onStateChanged() {}
    // The corner radius of the control's box, which the focus ring follows.
    void setFocusRingRadius(double radius);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setFlag(bool &flag, bool value);
    void stateChangedNow();

    TapHandler onTap_;
    FocusRing *ring_;
    bool hovered_ = false;
    bool pressed_ = false;
    bool focusHighlight_ = false;
    bool selected_ = false;
    bool excludeSemantics_ = false;
    bool autofocus_ = false;
    bool shownOnce_ = false;
};

} // namespace quorlan
