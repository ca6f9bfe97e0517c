#pragma once

#include <QWidget>
#include <vector>

namespace quorlan::sitting {

// A row of buttons that wraps onto further rows when it runs out of width;
// each row is centred, with the same gap between buttons and between rows.
class SittingMessageButtons : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGap = 12;

    // Takes the buttons in their order, as children.
    explicit SittingMessageButtons(std::vector<QWidget *> buttons, QWidget *parent = nullptr);

    const std::vector<QWidget *> &buttons() const { return buttons_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Each button's box at the given width; the last entry's bottom is the
    // height.
    std::vector<QRect> place(int width) const;

    std::vector<QWidget *> buttons_;
};

} // namespace quorlan::sitting
