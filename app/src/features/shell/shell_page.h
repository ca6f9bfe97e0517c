#pragma once

#include <QMargins>
#include <QScrollArea>
#include <vector>

class QVBoxLayout;

namespace quorlan {

// A page body inside the frame: its children in one column, stretched to
// the column's width, the column centred and at most `maxWidth` wide, with
// `padding` around it, in a vertical scroll view with a scroll bar. The
// caller owns the scroll position (verticalScrollBar()). Decorated, the
// children take the kit's board face.
class ShellPage : public QScrollArea {
    Q_OBJECT

public:
    ShellPage(std::vector<QWidget *> children, double maxWidth, QMargins padding,
              bool decorated = false, QWidget *parent = nullptr);

    // Appends a child below the others.
    void addChild(QWidget *child);
    QWidget *column() const { return column_; }
    double maxWidth() const { return maxWidth_; }

private:
    QWidget *column_;
    QVBoxLayout *children_;
    double maxWidth_;
};

} // namespace quorlan
