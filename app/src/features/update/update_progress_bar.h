#pragma once

#include <QWidget>

namespace quorlan {

struct UpdateGateStyle;

// A thin rounded track filled to the download's percentage.
class UpdateProgressBar : public QWidget {
    Q_OBJECT

public:
    explicit UpdateProgressBar(const UpdateGateStyle &style, QWidget *parent = nullptr);

    void setPercent(int percent);
    int percent() const { return percent_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const UpdateGateStyle &style_;
    int percent_ = 0;
};

} // namespace quorlan
