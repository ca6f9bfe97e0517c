/*
 * Stacks the update banner and a problem banner above a home page and hides the whole strip when
 * neither has something to say. follow() runs once at construction and on each
 * HomeController::changed: it derives the texts, replaces the problem banner if they differ, and
 * sets the retry button's busy state. The update banner changes on its own, so an event filter on
 * it leads to the same visibility check, showWhenSaying().
 */
#include "features/home_screen/home_banners.h"

#include "features/home/home_controller.h"
#include "features/home_screen/home_tasks.h"
#include "features/home_screen/update_banner.h"
#include "features/services/app_services.h"
#include "features/update/update_controller.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/notice_banner.h"

#include <QDateTime>
#include <QEvent>
#include <QLocale>
#include <QVBoxLayout>
#include <chrono>

namespace quorlan {

HomeBanners::HomeBanners(HomeController &home, UpdateBanner *updateBanner,
                         std::function<void()> retry, const HomeScreenStyle &style, QWidget *parent)
    : QWidget(parent)
    , home_(home)
    , retry_(std::move(retry))
    , updateBanner_(updateBanner) {
    setObjectName(QStringLiteral("home.banners"));
    column_ = new QVBoxLayout(this);
    // The gap under the banners goes with them when none shows.
    column_->setContentsMargins(0, 0, 0, style.bannerGap);
    column_->setSpacing(style.bannerGap);
    if (updateBanner_) {
        column_->addWidget(updateBanner_);
        // The filter reports when the update banner is shown or hidden, which
        // HomeController::changed would not tell.
        updateBanner_->installEventFilter(this);
    }
    connect(&home_, &HomeController::changed, this, &HomeBanners::follow);
    // The controller may already hold a reply and a problem, for which no further signal need
    // come.
    follow();
}

// The callbacks copy the service pointers and the openExternal function, not the reference to the
// service set. The services behind those pointers must therefore outlive the banners.
HomeBanners *HomeBanners::create(AppServices &services, const HomeScreenStyle &style) {
    HomeController *home = services.home;
    EventLog *log = services.log;
    UpdateBanner *updateBanner = nullptr;
    if (UpdateController *update = services.update) {
        auto openExternal = services.openExternal;
        updateBanner = new UpdateBanner(
            *update, *home,
            {
                .checkNow = [update, log] { runFromHome(log, update->checkForUpdates()); },
                .restart = [update] { update->restartToUpdate(); },
                .openWebsite =
                    [openExternal, log](QUrl address) {
                        if (openExternal)
                            runFromHome(log, openExternal(std::move(address)));
                    },
            },
            style);
    }
    return new HomeBanners(
        *home, updateBanner, [home, log] { runFromHome(log, home->refresh()); }, style);
}

QString HomeBanners::offlineTitle(const HomeController &home) {
    // A reply restored from the cache brings its own fetch time, so the clock time can also be
    // from an earlier session.
    if (!home.fetchedAt())
        return QStringLiteral("You're offline");
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(home.fetchedAt()->time_since_epoch());
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms.count(), Qt::LocalTime);
    // A fixed locale keeps the digits and the form the same under every system language; the hour
    // itself is in the computer's local time.
    static const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("You're offline — updated ") +
           usEnglish.toString(local, QStringLiteral("HH:mm"));
}

void HomeBanners::follow() {
    // Without a reply the no-data panel speaks instead.
    const std::optional<HomeProblem> problem =
        home_.home() ? home_.problem() : std::optional<HomeProblem>{};
    NoticeTone tone = NoticeTone::info;
    QString title;
    QString message;
    if (problem == HomeProblem::offline) {
        tone = NoticeTone::offline;
        title = offlineTitle(home_);
        message = QStringLiteral(
            "Your tests are shown as they were then. Midterms need a connection to start.");
    } else if (problem == HomeProblem::server) {
        tone = NoticeTone::warning;
        title = QStringLiteral("Couldn't refresh your tests");
        message = home_.problemMessage()
                      ? QString::fromStdString(*home_.problemMessage())
                      : QStringLiteral("Something went wrong on our end. Try again in a moment.");
    }
    // The banner is made again only when what it says changes.
    const QString key = problem ? title + QChar(u'\n') + message : QString();
    // An empty key stands for no problem and equals the initial shownKey_, so a first call without
    // one builds nothing. If a retry fails offline again after a last fetch at 09:05, the key is
    // the same and the banner with its button stays in place.
    if (key != shownKey_) {
        shownKey_ = key;
        delete problem_;
        problem_ = nullptr;
        if (problem) {
            problem_ = new NoticeBanner(tone, title, message, QStringLiteral("Try again"), retry_);
            problem_->setObjectName(QStringLiteral("home.banner.problem"));
            problem_->actionButton()->setObjectName(QStringLiteral("home.banner.retry"));
            column_->addWidget(problem_);
            problem_->show();
        }
    }
    // Outside the key test because a refresh starts and ends without changing the texts.
    if (problem_)
        problem_->actionButton()->setBusy(home_.refreshing());
    showWhenSaying();
}

bool HomeBanners::eventFilter(QObject *watched, QEvent *event) {
    // The update banner shows and hides itself as the updater moves on.
    if (watched == updateBanner_ &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        showWhenSaying();
    // The event is only observed; the update banner still receives it.
    return QWidget::eventFilter(watched, event);
}

void HomeBanners::showWhenSaying() {
    // isHidden() reads the banner's own state. isVisible() would be false while this parent is
    // hidden, and the strip could then never come back for an update.
    setVisible((updateBanner_ && !updateBanner_->isHidden()) || problem_);
}

} // namespace quorlan
