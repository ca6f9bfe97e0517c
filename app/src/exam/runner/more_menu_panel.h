#pragma once

#include "exam/runner/more_menu_items.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace quorlan::sitting {

class MoreMenuRow;

// The More menu: a 240 px card (key "more.menu") whose top right corner
// sits 8 px below the bottom right corner of its anchor, the More button;
// hidden while the anchor is gone. One row per entry, then, when a Save &
// Exit callback is given, a divider and "Save & Exit". A tap runs the
// entry's action, then the close callback. Up and Down move between rows,
// Escape closes. Holds no state; the runner makes it afresh on every
// rebuild while the menu is open, and removes an old one with deleteLater():
// the close callback runs inside a row's tap. Its parent covers the runner.
class MoreMenuPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 240;
    static constexpr int kAnchorGap = 8;

    MoreMenuPanel(QWidget *anchor, std::vector<MoreMenuItem> items, std::function<void()> onClose,
                  std::optional<std::function<void()>> onSaveExit, QWidget *parent);

    // The card inside the widget, which leaves room for the shadows.
    QRectF cardRect() const;
    const std::vector<MoreMenuRow *> &rows() const { return rows_; }
    void focusFirstRow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();
    void moveFocus(int delta);

    QPointer<QWidget> anchor_;
    std::function<void()> onClose_;
    std::vector<MoreMenuRow *> rows_;
    int dividerTop_ = -1;
};

} // namespace quorlan::sitting
