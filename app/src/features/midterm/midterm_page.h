#pragma once

#include <QWidget>

namespace quorlan {

// A white midterm page. With the strip, the four-colour strip runs across
// its top and bottom and the child fills the space between; without it the
// child fills the page.
class MidtermPage : public QWidget {
    Q_OBJECT

public:
    MidtermPage(QWidget *child, bool showStrip, QWidget *parent = nullptr);

    QWidget *child() const { return child_; }
    bool showsStrip() const { return showStrip_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *child_;
    bool showStrip_;
};

} // namespace quorlan
