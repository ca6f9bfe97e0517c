/*
 * Shows one midterm sitting's result in the shell and follows a result controller. The constructor
 * makes the controller, builds the content around it, and then starts the first refresh; each
 * change signal runs showState, which shows either the pending view or the card. A row without an
 * attempt gets no controller and just an empty state. The page keeps the latest download error and
 * passes it to the card.
 */
#include "features/results/midterm_result_screen.h"

#include "core/async/detached.h"
#include "features/results/midterm_result_card.h"
#include "features/results/result_pending_view.h"
#include "features/results/result_style.h"
#include "features/services/app_services.h"
#include "features/shell/app_shell.h"
#include "features/shell/shell_back_link.h"
#include "features/shell/shell_page.h"
#include "uikit/controls/empty_state.h"

#include <QPointer>
#include <QVBoxLayout>
#include <qn/toolkit/navigator.h>

namespace quorlan {

MidtermResultScreen::MidtermResultScreen(AppServices &services, MidtermRow row, QWidget *parent)
    : QWidget(parent)
    , services_(services)
    , row_(std::move(row)) {
    setObjectName(QStringLiteral("midtermResultScreen"));
    // Must come before content(), which picks its panels by whether a controller exists.
    if (row_.attemptId) {
        controller_ = std::make_unique<MidtermResultController>(*services.api, *services.scheduler,
                                                                *row_.attemptId);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content());
    if (controller_) {
        // Connected after content(), since showState uses pending_ and card_ unchecked. The direct
        // call below puts the first phase on screen without waiting for a signal.
        connect(controller_.get(), &ResultController::changed, this, [this] { showState(); });
        showState();
        refresh();
    }
}

// The body runs before the members and the child widgets are destroyed, so the controller is
// disposed while the page's views still exist.
MidtermResultScreen::~MidtermResultScreen() {
    if (controller_) {
        controller_->dispose();
    }
}

QWidget *MidtermResultScreen::content() {
    const ResultStyle &style = ResultStyle::standard();
    auto *back = new ShellBackLink(QStringLiteral("Back to midterms"), [this] { goBack(); });
    back->setObjectName(QStringLiteral("resultBack"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.sectionGap);
    if (!controller_) {
        noAttempt_ =
            new EmptyState(style.notAvailableIcon, QStringLiteral("Result not available yet."),
                           QStringLiteral("This midterm has no finished sitting yet."));
        noAttempt_->setObjectName(QStringLiteral("midtermNoAttempt"));
        column->addWidget(noAttempt_);
    } else {
        pending_ = new ResultPendingView(
            {QStringLiteral("Loading your result…"), QStringLiteral("Result not available yet.")},
            [this] { refresh(); });
        column->addWidget(pending_);
        // The download callback holds a QPointer, which turns null when the page is destroyed, so
        // a late answer is dropped.
        card_ = new MidtermResultCard(
            services_, row_, [this] { refresh(); },
            [page = QPointer(this)](std::optional<QString> text) {
                if (page) {
                    page->setDownloadError(std::move(text));
                }
            });
        // The card has no reply to show yet; showState reveals it once a result is ready.
        card_->hide();
        column->addWidget(card_);
    }
    auto *page = new ShellPage({back, body}, style.midtermWidth, style.pagePadding);
    return new AppShell(services_, ShellSection::midterms, QStringLiteral("Midterm result"), page);
}

// Needs a controller. Its callers are set up only where one exists: the constructor's branch, the
// pending view and the card's button.
void MidtermResultScreen::refresh() {
    startDetached(controller_->refresh(), FailureHandler{});
}

// A null result means not ready, and exactly one of the two views is visible afterwards. The
// stored download error is applied again with each ready result.
void MidtermResultScreen::showState() {
    const MidtermResult *result = controller_->readyResult();
    pending_->setVisible(result == nullptr);
    card_->setVisible(result != nullptr);
    if (result == nullptr) {
        pending_->showPhase(controller_->phase(), controller_->errorText());
        return;
    }
    card_->showResult(*result);
    card_->showDownloadError(downloadError_);
}

// The text is stored as well as shown, so showState can repeat it. An unchanged text ends here.
void MidtermResultScreen::setDownloadError(std::optional<QString> text) {
    if (text == downloadError_) {
        return;
    }
    downloadError_ = std::move(text);
    if (card_ != nullptr) {
        card_->showDownloadError(downloadError_);
    }
}

// At depth 1 nothing is popped, so the navigator keeps its first page.
void MidtermResultScreen::goBack() {
    qn::Navigator *navigator = services_.navigator;
    if (navigator != nullptr && navigator->depth() > 1) {
        navigator->pop();
    }
}

} // namespace quorlan
