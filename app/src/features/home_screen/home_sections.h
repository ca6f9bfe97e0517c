#pragma once

#include <QWidget>
#include <functional>

namespace quorlan {

struct AppServices;

// The pages of the home screen that other parts of the shell build, handed
// in by the application root so the home screen needs none of their code.
// Each factory may be empty: an empty page stands in.
struct HomeSections {
    using PageFactory = std::function<QWidget *(AppServices &, QWidget *parent)>;

    // The practice-test library: made once, kept while other sections show.
    PageFactory pastPapers;
    // The settings: made each time Settings opens, dropped when it closes.
    PageFactory settings;
    // Puts the home banners (the update banner, and why the last refresh
    // failed) at the top of the library page; given the page and the banners.
    std::function<void(QWidget *pastPapersPage, QWidget *banners)> placeBanners;
    // Scrolls the library's search box into view and gives it the keyboard
    // focus; given the library page.
    std::function<void(QWidget *pastPapersPage)> focusSearch;
};

} // namespace quorlan
