#pragma once

#include "features/home_screen/home_screen_style.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {

class EmptyState;
class HomeController;
class HomeSkeleton;

// What a home page shows while no home reply is held: the placeholders
// while the first one loads, or a panel that says why it could not be
// loaded, with "Try again".
class HomeNoData : public QWidget {
    Q_OBJECT

public:
    HomeNoData(HomeController &home, std::vector<int> placeholders, std::function<void()> retry,
               const HomeScreenStyle &style = HomeScreenStyle::standard(),
               QWidget *parent = nullptr);

    HomeSkeleton *skeleton() const { return skeleton_; }
    // The offline or backend panel; null while loading.
    EmptyState *panel() const { return panel_; }

private:
    enum class Shown { loading, offline, server };
    void follow();

    HomeController &home_;
    std::function<void()> retry_;
    HomeSkeleton *skeleton_;
    EmptyState *panel_ = nullptr;
    Shown shown_ = Shown::loading;
    std::optional<std::string> shownMessage_;
};

} // namespace quorlan
