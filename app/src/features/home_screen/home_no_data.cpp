/*
 * Fills a home page that has no reply yet with either the loading placeholders or one panel naming
 * the problem. follow() runs at construction and on each HomeController::changed, reduces the
 * controller's problem to one of three states, and rebuilds the panel only when the state or its
 * message differs from what is shown.
 */
#include "features/home_screen/home_no_data.h"

#include "features/home/home_controller.h"
#include "features/home_screen/home_skeleton.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/empty_state.h"

#include <QVBoxLayout>

namespace quorlan {

HomeNoData::HomeNoData(HomeController &home, std::vector<int> placeholders,
                       std::function<void()> retry, const HomeScreenStyle &style, QWidget *parent)
    : QWidget(parent)
    , home_(home)
    , retry_(std::move(retry)) {
    setObjectName(QStringLiteral("home.noData"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    skeleton_ = new HomeSkeleton(std::move(placeholders), style);
    layout->addWidget(skeleton_);
    connect(&home_, &HomeController::changed, this, &HomeNoData::follow);
    // shown_ starts as loading with no message, which matches the skeleton just added, so without
    // a problem this first call builds nothing.
    follow();
}

void HomeNoData::follow() {
    const std::optional<HomeProblem> &problem = home_.problem();
    // The old problem stays set during a retry, so the panel remains with a busy button and the
    // skeleton does not return.
    const Shown shown = !problem                           ? Shown::loading
                        : *problem == HomeProblem::offline ? Shown::offline
                                                           : Shown::server;
    // Only the server panel uses the controller's message. The offline text is fixed, so a
    // different network error does not rebuild that panel.
    const std::optional<std::string> message =
        shown == Shown::server ? home_.problemMessage() : std::nullopt;
    // The panel is made again only when what it says changes.
    if (shown != shown_ || message != shownMessage_) {
        shown_ = shown;
        shownMessage_ = message;
        delete panel_;
        panel_ = nullptr;
        if (shown_ == Shown::offline) {
            panel_ = new EmptyState(
                LucideIcon{LucideIcon::kWifiOff}, QStringLiteral("You're offline"),
                QStringLiteral("Connect to the internet to see your tests. Anything you saved on "
                               "this computer is safe."),
                QStringLiteral("Try again"), retry_);
        } else if (shown_ == Shown::server) {
            const QString body =
                message ? QString::fromStdString(*message)
                        : QStringLiteral("Something went wrong on our end. Check your connection "
                                         "and try again.");
            panel_ = new EmptyState(LucideIcon{LucideIcon::kCircleAlert},
                                    QStringLiteral("Couldn't load your tests"), body,
                                    QStringLiteral("Try again"), retry_, std::nullopt, true);
        }
        if (panel_) {
            panel_->setObjectName(QStringLiteral("home.noData.panel"));
            panel_->actionButton()->setObjectName(QStringLiteral("home.noData.retry"));
            panel_->actionButton()->setBusyLabel(QStringLiteral("Trying again…"));
            layout()->addWidget(panel_);
            panel_->show();
        }
        // The skeleton is hidden, not deleted, so it can return when the problem is cleared
        // without a reply.
        skeleton_->setVisible(shown_ == Shown::loading);
    }
    // Set on every call, since the refreshing flag changes while state and message stay the same.
    if (panel_)
        panel_->actionButton()->setBusy(home_.refreshing());
}

} // namespace quorlan
