#pragma once

#include "features/home_screen/home_screen_style.h"

#include <QString>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace quorlan {

class HomeController;
class NoticeBanner;

// The banners on top of a home page: the update card (given by its owner)
// and, while a reply is held, why the last refresh failed: offline with the
// time of the last fetch, or a backend problem, each with "Try again".
class HomeBanners : public QWidget {
    Q_OBJECT

public:
    // `updateCard` may be null; the banners take it over.
    HomeBanners(HomeController &home, QWidget *updateCard, std::function<void()> retry,
                const HomeScreenStyle &style = HomeScreenStyle::standard(),
                QWidget *parent = nullptr);

    QWidget *updateCard() const { return updateCard_; }
    // Null while nothing is wrong or no reply is held.
    NoticeBanner *problemBanner() const { return problem_; }

    // "You're offline — updated 09:05" ("You're offline" without a fetch).
    static QString offlineTitle(const HomeController &home);

private:
    void follow();

    HomeController &home_;
    std::function<void()> retry_;
    QVBoxLayout *column_;
    QWidget *updateCard_;
    NoticeBanner *problem_ = nullptr;
    QString shownKey_;
};

} // namespace quorlan
