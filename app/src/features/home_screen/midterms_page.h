#pragma once

#include "features/home_screen/home_screen_style.h"

#include <QUrl>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace quorlan {

struct AppServices;
class HomeBanners;
class HomeNoData;
class MidtermSection;
class ShellPage;
class UpdateBanner;

// The midterms section of the home screen: the banners, the heading and,
// once a home reply is held, the midterm section (the placeholders or the
// no-data panel before). Follows the home controller in place; it lives
// while other sections show, so its tab, scroll position and refreshed
// midterms survive a section change.
// Uses from the services: home, serverClock, scheduler, launchExam,
// openMidtermResult, log, and for the update banner (shown only with an
// update controller) update and openExternal.
class MidtermsPage : public QWidget {
    Q_OBJECT

public:
    MidtermsPage(AppServices &services, const HomeScreenStyle &style = HomeScreenStyle::standard(),
                 QWidget *parent = nullptr);

    HomeBanners *banners() const { return banners_; }
    // Null without an update controller.
    UpdateBanner *updateBanner() const;
    HomeNoData *noData() const { return noData_; }
    MidtermSection *section() const { return section_; }
    // The page's scroll view; its position lives as long as the page.
    ShellPage *shellPage() const { return page_; }

private:
    void follow();
    void refresh();
    // Lets the task run on; a failure goes to the event log.
    template <typename T> void run(QCoro::Task<T> task);

    AppServices &services_;
    ShellPage *page_;
    HomeBanners *banners_;
    HomeNoData *noData_;
    MidtermSection *section_;
};

} // namespace quorlan
