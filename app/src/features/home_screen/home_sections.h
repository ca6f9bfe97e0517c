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
    // Scrolls the library's search box into view and gives it the keyboard
    // focus; given the library page.
    std::function<void(QWidget *pastPapersPage)> focusSearch;
};

} // namespace quorlan
