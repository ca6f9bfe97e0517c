#pragma once

#include "core/clock/timer_handle.h"
#include "features/home_screen/home_sections.h"

#include <QWidget>

class QStackedWidget;

namespace quorlan {

struct AppServices;
class AppShell;
class MidtermsPage;

// What a signed-in student sees: the shell frame around the three section
// pages (past papers, midterms, settings), one visible at a time as the
// shell controller says. While it exists the home reply is polled when a
// midterm is live, and the first reply it sees decides the landing section.
// Ctrl+F (or Meta+F) anywhere opens the past papers at the search box.
// While it exists the update check also runs (every six hours).
// Uses from the services: home, shell, scheduler, update (optional), and
// what its pages use.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    HomeScreen(AppServices &services, HomeSections sections, QWidget *parent = nullptr);
    ~HomeScreen() override;

    AppShell *shell() const { return shell_; }
    QStackedWidget *pages() const { return pages_; }
    QWidget *pastPapersPage() const { return pastPapers_; }
    MidtermsPage *midtermsPage() const { return midterms_; }
    // Null unless Settings shows.
    QWidget *settingsPage() const { return settings_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void land();
    void showSection();
    void focusSearch();

    AppServices &services_;
    HomeSections sections_;
    AppShell *shell_;
    QStackedWidget *pages_;
    QWidget *pastPapers_;
    MidtermsPage *midterms_;
    QWidget *settings_ = nullptr;
    TimerHandle searchFocus_;
    bool focusedOnce_ = false;
};

} // namespace quorlan
