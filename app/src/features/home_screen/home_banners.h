#pragma once

#include "features/home_screen/home_screen_style.h"

#include <QString>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace quorlan {

class HomeController;
class NoticeBanner;
class UpdateBanner;
struct AppServices;

// The banners on top of a home page: the update banner and, while a reply is held, why the last
// refresh failed: offline with the time of the last fetch, or a backend problem, each with "Try
// again".
class HomeBanners : public QWidget {
    Q_OBJECT

public:
    // `updateBanner` may be null; the banners take it over.
    HomeBanners(HomeController &home, UpdateBanner *updateBanner, std::function<void()> retry,
                const HomeScreenStyle &style = HomeScreenStyle::standard(),
                QWidget *parent = nullptr);

    // The update banner and "Try again" over the service set; the update
    // banner only with an update controller. For every home page.
    static HomeBanners *create(AppServices &services,
                               const HomeScreenStyle &style = HomeScreenStyle::standard());

    UpdateBanner *updateBanner() const { return updateBanner_; }
    // Null while nothing is wrong or no reply is held.
    NoticeBanner *problemBanner() const { return problem_; }

    // "You're offline — updated 09:05" ("You're offline" without a fetch).
    static QString offlineTitle(const HomeController &home);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void showWhenSaying();

    HomeController &home_;
    std::function<void()> retry_;
    QVBoxLayout *column_;
    UpdateBanner *updateBanner_;
    NoticeBanner *problem_ = nullptr;
    QString shownKey_;
};

} // namespace quorlan
