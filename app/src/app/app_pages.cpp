/*
 * Supplies the functions that build each screen, so that the root and the home screen can create
 * pages without including their headers. Nothing is built here: every lambda waits for its caller,
 * which passes the service set and any row or attempt to show.
 */
#include "app/app_pages.h"

#include "features/home_screen/home_screen.h"
#include "features/library/library_screen.h"
#include "features/results/midterm_result_screen.h"
#include "features/results/pastpaper_result_screen.h"
#include "features/settings/settings_screen.h"
#include "features/signin/sign_in_screen.h"
#include "features/update/update_required_gate.h"

namespace quorlan {

namespace {

// The home screen's sections that other folders build.
HomeSections homeSections() {
    HomeSections sections;
    sections.pastPapers = [](AppServices &services, QWidget *parent) -> QWidget * {
        return new LibraryScreen(services, parent);
    };
    sections.settings = [](AppServices &services, QWidget *parent) -> QWidget * {
        return new SettingsScreen(services, parent);
    };
    sections.placeBanners = [](QWidget *page, QWidget *banners) {
        // The cast is unchecked: the page handed in must be the widget that pastPapers built. If
        // that section ever returns another type, this function and focusSearch must change with
        // it.
        static_cast<LibraryScreen *>(page)->setBanners(banners);
    };
    sections.focusSearch = [](QWidget *page) { static_cast<LibraryScreen *>(page)->focusSearch(); };
    return sections;
}

} // namespace

RootPages appPages() {
    RootPages pages;
    // Made without a parent, like the home page: AppRoot's stacked layout adopts the widget when
    // it is added.
    pages.signIn = [](AppServices &services) -> QWidget * { return new SignInScreen(services); };
    pages.home = [](AppServices &services) -> QWidget * {
        return new HomeScreen(services, homeSections());
    };
    pages.pastpaperResult = [](AppServices &services, std::int64_t attemptId,
                               std::optional<PastpaperRow> paper) -> QWidget * {
        return new PastpaperResultScreen(services, attemptId, std::move(paper));
    };
    pages.midtermResult = [](AppServices &services, MidtermRow row) -> QWidget * {
        return new MidtermResultScreen(services, std::move(row));
    };
    // The update-required gate covers every page of the navigator.
    pages.aroundNavigator = [](AppServices &services, QWidget *navigator) -> QWidget * {
        return new UpdateRequiredGate(services, navigator);
    };
    return pages;
}

} // namespace quorlan
