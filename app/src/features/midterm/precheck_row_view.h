#pragma once

#include "features/midterm/precheck_rows.h"

#include <QWidget>
#include <functional>
#include <string>

namespace quorlan {

class MidtermButton;
class MidtermText;

namespace sitting {
class BorderSpinner;
}

// One row of the pre-check list: the state's mark, the title, the hint and,
// for a listed app that can be closed, a small "Close" button. Updated in
// place when the row it stands for changes.
class PrecheckRowView : public QWidget {
    Q_OBJECT

public:
    using CloseHandler = std::function<void(const std::string &exe)>;

    PrecheckRowView(const PrecheckRow &row, CloseHandler onClose, QWidget *parent = nullptr);

    const PrecheckRow &row() const { return row_; }
    void setRow(const PrecheckRow &row);
    // Whether a line separates this row from the one above.
    void setDivider(bool divider);
    MidtermButton *closeButton() const { return close_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Mark;

    void apply();
    void closeTapped();

    PrecheckRow row_;
    CloseHandler onClose_;
    bool divider_ = false;
    Mark *mark_;
    sitting::BorderSpinner *spinner_;
    MidtermText *title_;
    MidtermText *hint_;
    MidtermButton *close_;
};

} // namespace quorlan
