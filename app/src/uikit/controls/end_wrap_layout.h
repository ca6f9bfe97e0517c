#pragma once

#include <QLayout>
#include <vector>

namespace quorlan {

// Lays its items out in order along lines packed against the right end,
// starting a new line below when the next item does not fit. An item wider
// than a whole line gets the line's width. Its height follows its width.
class EndWrapLayout : public QLayout {
public:
    EndWrapLayout(int spacing, int lineSpacing, QWidget *parent = nullptr);
    ~EndWrapLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items inside `area` (only measures when `apply` is false)
    // and returns the height they take.
    int arrange(const QRect &area, bool apply) const;

    int spacing_;
    int lineSpacing_;
    std::vector<QLayoutItem *> items_;
};

} // namespace quorlan
