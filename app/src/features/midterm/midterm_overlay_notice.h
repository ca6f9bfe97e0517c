#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace quorlan {

class MidtermChipButton;
class MidtermText;

// The card near the top of the running exam after the student came back:
// a red warning icon, the guard's notice and the dark "Got it" chip. The
// flow places it 80 pixels from the top, centred.
class OffscreenNotice : public QWidget {
    Q_OBJECT

public:
    OffscreenNotice(const QString &text, std::function<void()> dismiss, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    MidtermChipButton *gotIt() const { return gotIt_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MidtermText *text_;
    MidtermChipButton *gotIt_;
};

} // namespace quorlan
