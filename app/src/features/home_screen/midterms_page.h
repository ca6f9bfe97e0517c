#pragma once

#include "features/home_screen/home_screen_style.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

namespace quorlan {

struct AppServices;
class HomeBanners;
class HomeNoData;
class MidtermSection;
class ShellPage;

// The midterms section of the home screen: the banners, the heading and,
// once a home reply is held, the midterm section (the placeholders or the
// no-data panel before). Follows the home controller in place; it lives
// while other sections show, so its tab, scroll position and refreshed
// midterms survive a section change.
// Uses from the services: home, serverClock, scheduler, launchExam,
// openMidtermResult, log.
class MidtermsPage : public QWidget {
    Q_OBJECT

public:
    // `updateCard` may be null; the page takes it over.
    MidtermsPage(AppServices &services, QWidget *updateCard,
                 const HomeScreenStyle &style = HomeScreenStyle::standard(),
                 QWidget *parent = nullptr);

    HomeBanners *banners() const { return banners_; }
    HomeNoData *noData() const { return noData_; }
    MidtermSection *section() const { return section_; }
    // The page's scroll view; its position lives as long as the page.
    ShellPage *shellPage() const { return page_; }

private:
    void follow();
    void refresh();
    void run(QCoro::Task<> task);

    AppServices &services_;
    ShellPage *page_;
    HomeBanners *banners_;
    HomeNoData *noData_;
    MidtermSection *section_;
};

} // namespace quorlan
