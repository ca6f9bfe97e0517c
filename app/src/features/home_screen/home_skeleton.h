#pragma once

#include "features/home_screen/home_screen_style.h"

#include <QWidget>
#include <vector>

namespace quorlan {

// Rounded grey blocks that stand in for the content until the first home
// reply arrives, one under the other.
class HomeSkeleton : public QWidget {
    Q_OBJECT

public:
    HomeSkeleton(std::vector<int> heights,
                 const HomeScreenStyle &style = HomeScreenStyle::standard(),
                 QWidget *parent = nullptr);

    const std::vector<int> &heights() const { return heights_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const HomeScreenStyle &style_;
    std::vector<int> heights_;
};

} // namespace quorlan
