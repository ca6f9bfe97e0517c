#pragma once

#include "exam/runner/runner_style_press_state.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorlan::sitting {

// The one tappable control of the runner and its tools, apart from the kit's
// Pressable: no pressed look, no tooltip, no focus ring of its own. It is
// enabled only while its flag is on and it has a tap handler. Enabled, it
// takes keyboard focus in traversal and runs its handler on a click or on
// the first key-down of Enter or Space (repeats are passed on, like every
// other key). Enabled or not, it takes every click in its box, so nothing
// beneath is reached; a right click does nothing. The cursor stays the plain
// arrow. Subclasses draw from PressState in paintContent() (or update their
// children in onStateChanged()); the control itself draws nothing.
class RunnerPressable : public QWidget {
    Q_OBJECT

public:
    using TapHandler = std::function<void()>;

    // `key` is the control's fixed key, its object name.
    explicit RunnerPressable(const QString &key = {}, QWidget *parent = nullptr);

    void setOnTap(TapHandler handler);
    bool hasTapHandler() const { return static_cast<bool>(onTap_); }
    // The caller's wish; see isTappable().
    void setEnabledFlag(bool enabled);
    bool enabledFlag() const { return enabledFlag_; }
    bool isTappable() const { return enabledFlag_ && onTap_; }

    void setLabel(const QString &label);
    QString label() const { return accessibleName(); }
    // Unset for controls without a chosen state.
    void setSelected(std::optional<bool> selected);
    std::optional<bool> selected() const { return selected_; }

    PressState state() const;

    // Runs the tap handler when the control is enabled.
    void activate();

signals:
    void stateChanged();

protected:
    virtual void paintContent(QPainter &painter, const PressState &state);
    // Called after every change of the state, before the repaint.
    virtual void onStateChanged(const PressState &state);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void changeState(const std::function<void()> &change);
    void applyEnabled();

    TapHandler onTap_;
    bool enabledFlag_ = true;
    std::optional<bool> selected_;
    bool hovered_ = false;
    bool focused_ = false;
    bool leftDown_ = false;
};

} // namespace quorlan::sitting
