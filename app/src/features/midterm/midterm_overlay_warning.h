#pragma once

#include <QWidget>

namespace quorlan {

class MidtermText;

// "Come back to your exam": laid over the whole window while the student
// is away. A dark red layer under a card with the seconds left to return and
// the chances left. The layer takes every click, holds the keyboard focus
// and answers every key, so nothing reaches the exam under it; readers hear
// one region labelled "Return to your exam".
class OffscreenWarning : public QWidget {
    Q_OBJECT

public:
    OffscreenWarning(int secondsLeft, int chancesLeft, QWidget *parent = nullptr);

    void setValues(int secondsLeft, int chancesLeft);
    QString secondsText() const;
    QString unitText() const;
    QString chancesText() const;

    // "second"/"seconds to return" and the pill's words.
    static QString unitFor(int secondsLeft);
    static QString chancesFor(int chancesLeft);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    MidtermText *seconds_;
    MidtermText *unit_;
    MidtermText *chances_;
};

} // namespace quorlan
