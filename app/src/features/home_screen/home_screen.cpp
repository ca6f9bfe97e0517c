/*
 * Builds the home window's content: three stacked pages inside the shell, with the shell
 * controller deciding which one is seen. Its changed signal leads to showSection(), which switches
 * the stack and creates or drops the settings page; the home controller's leads to land(), which
 * hands the current reply to the shell. The screen's lifetime also brackets the live refresh and
 * the automatic update check, started in the constructor and stopped in the destructor.
 */
#include "features/home_screen/home_screen.h"

#include "core/clock/timer_scheduler.h"
#include "features/home/home_controller.h"
#include "features/home_screen/home_banners.h"
#include "features/home_screen/midterms_page.h"
#include "features/services/app_services.h"
#include "features/shell/app_shell.h"
#include "features/shell/shell_controller.h"
#include "features/update/update_controller.h"

#include <QPointer>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <chrono>

namespace quorlan {
namespace {

constexpr int kPastPapersIndex = 0;
constexpr int kMidtermsIndex = 1;
constexpr int kSettingsIndex = 2;

QWidget *makePage(const HomeSections::PageFactory &factory, AppServices &services,
                  const char *key) {
    // An unset factory and one that returns null both end in an empty named widget, so each stack
    // index always has a page.
    QWidget *page = factory ? factory(services, nullptr) : nullptr;
    if (!page) {
        page = new QWidget;
        page->setObjectName(QString::fromLatin1(key));
    }
    return page;
}

} // namespace

HomeScreen::HomeScreen(AppServices &services, HomeSections sections, QWidget *parent)
    : QWidget(parent)
    , services_(services)
    , sections_(std::move(sections)) {
    setObjectName(QStringLiteral("home.screen"));
    // The screen holds the focus at first so the search shortcut works at once.
    setFocusPolicy(Qt::StrongFocus);

    pages_ = new QStackedWidget;
    pages_->setObjectName(QStringLiteral("home.pages"));
    pastPapers_ = makePage(sections_.pastPapers, services_, "home.pastPapers.empty");
    if (sections_.pastPapers && sections_.placeBanners)
        sections_.placeBanners(pastPapers_, HomeBanners::create(services_));
    midterms_ = new MidtermsPage(services_);
    // Inserted in rising order, because QStackedWidget appends a page whose index is beyond its
    // count, and the constants would then no longer match.
    pages_->insertWidget(kPastPapersIndex, pastPapers_);
    pages_->insertWidget(kMidtermsIndex, midterms_);
    pages_->insertWidget(kSettingsIndex, makePage({}, services_, "home.settings.empty"));

    ShellController &shell = *services_.shell;
    shell_ = new AppShell(services_, shell.section(), std::nullopt, pages_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell_);

    // On macOS Qt takes CTRL as the Command key and META as the Control key, so the pair covers
    // both there.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::META | Qt::Key_F)}) {
        auto *shortcut = new QShortcut(keys, this);
        // Fires only while the focus is on this screen or inside it, which is why showEvent()
        // takes the focus at first.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(true);
        connect(shortcut, &QShortcut::activated, this, &HomeScreen::focusSearch);
    }

    connect(&shell, &ShellController::changed, this, &HomeScreen::showSection);
    connect(services_.home, &HomeController::changed, this, &HomeScreen::land);
    showSection();

    services_.home->setScreenActive(true);
    if (services_.update)
        services_.update->startAutoCheck();
    // A reply restored before the screen was made has already been signalled, so it is handed over
    // here.
    land();
}

HomeScreen::~HomeScreen() {
    // Cut first, so that a changed() emitted during the teardown does not reach a screen that is
    // half gone.
    disconnect(services_.home, nullptr, this, nullptr);
    disconnect(services_.shell, nullptr, this, nullptr);
    services_.home->setScreenActive(false);
    if (services_.update)
        services_.update->stopAutoCheck();
}

void HomeScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Only the first show takes the focus; later ones leave it where the student had it.
    if (!focusedOnce_) {
        focusedOnce_ = true;
        setFocus(Qt::OtherFocusReason);
    }
}

void HomeScreen::land() {
    services_.shell->land(services_.home->home());
}

void HomeScreen::showSection() {
    const ShellSection section = services_.shell->section();
    shell_->setSection(section);
    // Settings starts fresh each time it opens.
    const bool settingsShown = section == ShellSection::settings;
    // Testing settings_ keeps the open page, with what was entered in it, when the shell signals a
    // change without leaving settings.
    if (settingsShown && !settings_) {
        settings_ = makePage(sections_.settings, services_, "home.settings.empty");
        // Looked up before the insertion, which puts the new page at index 2 and pushes this one
        // to 3.
        QWidget *placeholder = pages_->widget(kSettingsIndex);
        pages_->insertWidget(kSettingsIndex, settings_);
        pages_->removeWidget(placeholder);
        placeholder->deleteLater();
    } else if (!settingsShown && settings_) {
        QWidget *placeholder = makePage({}, services_, "home.settings.empty");
        pages_->insertWidget(kSettingsIndex, placeholder);
        pages_->removeWidget(settings_);
        // removeWidget() does not delete the page. The deletion waits for the event loop, since a
        // control on that page may be what caused the change.
        settings_->deleteLater();
        settings_ = nullptr;
    }
    const int index = section == ShellSection::pastPapers ? kPastPapersIndex
                      : section == ShellSection::midterms ? kMidtermsIndex
                                                          : kSettingsIndex;
    // Set after the swaps, as inserting and removing pages can move the stack's current index.
    pages_->setCurrentIndex(index);
}

void HomeScreen::focusSearch() {
    // The student's own choice, so no later reply moves them.
    services_.shell->select(ShellSection::pastPapers);
    // Without a scheduler the section still changes, but the search field does not get the focus.
    if (!services_.scheduler)
        return;
    // On the next turn the library page is laid out and can scroll.
    searchFocus_ = services_.scheduler->schedule(std::chrono::microseconds{0}, [this] {
        if (isVisible() && sections_.focusSearch)
            sections_.focusSearch(pastPapers_);
    });
}

} // namespace quorlan
