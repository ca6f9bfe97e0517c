/*
 * Decides what the update notice says and keeps at most one notice widget that says it. A change
 * in either the update controller or the home controller leads to follow(), which asks
 * contentFor() for the content and remakes the notice only if its words differ. A press runs
 * act(), which reads both controllers afresh; its conditions must stay the same as those in
 * contentFor(), or the button would do something other than its label says.
 */
#include "features/home_screen/update_banner.h"

#include "core/models/wire_text.h"
#include "features/home/home_controller.h"
#include "features/update/update_controller.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/notice_banner.h"

#include <QVBoxLayout>

namespace quorlan {
namespace {

QString trimmed(const std::string &text) {
    return QString::fromStdString(std::string(trimWhitespace(text)));
}

} // namespace

UpdateBanner::UpdateBanner(UpdateController &update, HomeController &home, Actions actions,
                           const HomeScreenStyle &style, QWidget *parent)
    : QWidget(parent)
    , update_(update)
    , home_(home)
    , actions_(std::move(actions))
    , style_(style) {
    setObjectName(QStringLiteral("home.updateBanner"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&update_, &UpdateController::changed, this, &UpdateBanner::follow);
    connect(&home_, &HomeController::changed, this, &UpdateBanner::follow);
    follow();
}

std::optional<UpdateBanner::Content>
UpdateBanner::contentFor(const UpdateController &update, const std::optional<AppPolicy> &policy) {
    const UpdatePhase phase = update.phase();
    if (phase == UpdatePhase::ready) {
        const QString title = update.version()
                                  ? QStringLiteral("Quorlan ") +
                                        QString::fromStdString(*update.version()) +
                                        QStringLiteral(" is ready")
                                  : QStringLiteral("A new version of Quorlan is ready");
        return Content{title, QStringLiteral("Restart to update — it takes a few seconds."),
                       QStringLiteral("Restart to update"), false};
    }
    // Before the first home reply there is no policy, and then only the ready notice above can
    // show.
    if (!policy || policy->update != AppUpdate::available)
        return std::nullopt;
    const bool downloading = phase == UpdatePhase::downloading;
    // The website is offered when the updater is idle or has failed and the policy's address is
    // more than blanks. With a blank address the last branch offers "Update now" instead.
    const bool manual = (phase == UpdatePhase::upToDate || phase == UpdatePhase::failed) &&
                        !trimmed(policy->updateUrl).isEmpty();
    Content content;
    content.title = trimmed(policy->message);
    if (content.title.isEmpty())
        content.title = QStringLiteral("A new version of Quorlan is available");
    if (downloading) {
        // The percentage is part of the words, so a step from 41% to 42% makes follow() build a
        // new notice. The action stays unset during a download.
        content.message = QStringLiteral("Downloading the update… %1%").arg(update.progress());
    } else if (manual) {
        content.message = QStringLiteral("Get the new version from the Quorlan website.");
        content.action = QStringLiteral("Download from the website");
    } else {
        content.message = QStringLiteral("It downloads in the background while you work.");
        content.action = QStringLiteral("Update now");
    }
    // Checking takes the last branch above, so it is the "Update now" button that turns busy.
    content.busy = phase == UpdatePhase::checking;
    return content;
}

void UpdateBanner::follow() {
    const std::optional<AppPolicy> policy =
        home_.home() ? std::optional<AppPolicy>(home_.home()->app) : std::nullopt;
    std::optional<Content> content = contentFor(update_, policy);
    setVisible(content.has_value());
    // The banner is made again only when its words change.
    Content words = content.value_or(Content{});
    Content shownWords = shown_.value_or(Content{});
    // Busy is levelled in both copies, so that going from idle to checking keeps the same button
    // and only changes its state below. The has_value() test still tells no notice from one with
    // empty words.
    words.busy = shownWords.busy = false;
    if (content.has_value() != shown_.has_value() || words != shownWords) {
        delete banner_;
        banner_ = nullptr;
        if (content) {
            banner_ = new NoticeBanner(
                NoticeTone::info, content->title, content->message, content->action,
                [this] { act(); }, false, style_.updateIcon);
            banner_->setObjectName(QStringLiteral("home.updateBanner.notice"));
            if (banner_->actionButton())
                banner_->actionButton()->setObjectName(QStringLiteral("home.updateBanner.action"));
            layout()->addWidget(banner_);
            banner_->show();
        }
    }
    // Stored with its real busy value, and before the button is set from it. A notice exists only
    // while shown_ has a value, which is why it can be dereferenced below.
    shown_ = std::move(content);
    if (banner_ && banner_->actionButton())
        banner_->actionButton()->setBusy(shown_->busy);
}

void UpdateBanner::act() {
    // Ready is settled first and returns even without a restart handler, so a press on "Restart to
    // update" cannot end in a check or on the website.
    if (update_.phase() == UpdatePhase::ready) {
        if (actions_.restart)
            actions_.restart();
        return;
    }
    const std::optional<HomeResponse> &home = home_.home();
    if (!home)
        return;
    const QString url = trimmed(home->app.updateUrl);
    const bool manual =
        (update_.phase() == UpdatePhase::upToDate || update_.phase() == UpdatePhase::failed) &&
        !url.isEmpty();
    if (manual) {
        if (actions_.openWebsite)
            actions_.openWebsite(QUrl(url));
    } else if (actions_.checkNow) {
        actions_.checkNow();
    }
}

} // namespace quorlan
