/*
 * Creates three panels once, stacked in one column: a progress card, an offline panel and a
 * failure panel. After that showPhase only switches visibility and texts, so exactly one panel is
 * meant to be seen at a time and no widget is rebuilt when the phase changes. Both error panels
 * share the same retry callback, which the page supplies.
 */
#include "features/results/result_pending_view.h"

#include "features/results/result_style.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_card.h"
#include "uikit/controls/app_spinner.h"
#include "uikit/controls/empty_state.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorlan {

namespace {

// The failure panel's body until a specific error text arrives, and again whenever there is none.
const QString kSafe = QStringLiteral("Nothing has been lost — your score is safe.");

} // namespace

ResultPendingView::ResultPendingView(Titles titles, std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
    , titles_(std::move(titles)) {
    // From here on the titles must be read from the member, as the parameter has been moved from.
    const ResultStyle &style = ResultStyle::standard();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto *progress = new QWidget;
    auto *row = new QHBoxLayout(progress);
    row->setContentsMargins(0, 0, 0, 0);
    // Half the card's left padding plus one line gap: 28 / 2 + 8 = 22.
    row->setSpacing(style.cardPadding.left() / 2 + style.lineGap);
    spinner_ = new AppSpinner(style.spinnerSize, style.spinnerColour);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(style.lineGap / 2);
    progressTitle_ = new StyledLabel(titles_.loading, AppText::cardTitle());
    progressTitle_->setObjectName(QStringLiteral("resultProgressTitle"));
    progressLine_ = new StyledLabel(QStringLiteral("Your score appears here in a few seconds."),
                                    AppText::bodyMuted());
    progressLine_->setObjectName(QStringLiteral("resultProgressLine"));
    progressLine_->setWordWrap(true);
    texts->addWidget(progressTitle_);
    texts->addWidget(progressLine_);
    row->addLayout(texts, 1);
    // The card wraps the finished row; the page's column then holds the card, not the row itself.
    progressCard_ = new AppCard(progress, style.cardPadding, style.cardRadius, style.cardBorder);
    progressCard_->setObjectName(QStringLiteral("resultProgressCard"));
    column->addWidget(progressCard_);

    // The retry callback is passed by copy here and again below, so it must not be moved into the
    // first panel.
    offline_ = new EmptyState(
        style.offlineIcon, QStringLiteral("You're offline"),
        QStringLiteral("Nothing has been lost — your score is safe. Connect to the internet, "
                       "then press Try again."),
        QStringLiteral("Try again"), onRetry, style.retryIcon, true);
    offline_->setObjectName(QStringLiteral("resultOfflinePanel"));
    offline_->actionButton()->setObjectName(QStringLiteral("resultOfflineRetry"));
    column->addWidget(offline_);

    failed_ = new EmptyState(style.failedIcon, titles_.failure, kSafe, QStringLiteral("Try again"),
                             onRetry, style.retryIcon, true);
    failed_->setObjectName(QStringLiteral("resultFailedPanel"));
    failed_->actionButton()->setObjectName(QStringLiteral("resultFailedRetry"));
    column->addWidget(failed_);

    // Runs last because it touches all three panels; without it they would all be visible at
    // first.
    showPhase(ResultPhase::loading, std::nullopt);
}

void ResultPendingView::showPhase(ResultPhase phase, const std::optional<QString> &errorText) {
    const bool scoring = phase == ResultPhase::scoring;
    // Defined by exclusion, so ready also counts as in progress: in that phase the view would show
    // the spinner with the loading title, and the page has to swap the view for the report itself.
    const bool inProgress = phase != ResultPhase::offline && phase != ResultPhase::failed;
    progressTitle_->setText(scoring ? QStringLiteral("Scoring your answers…") : titles_.loading);
    // The promise of a score within seconds appears only while scoring, not during a plain fetch.
    progressLine_->setVisible(scoring);
    progressCard_->setVisible(inProgress);
    offline_->setVisible(phase == ResultPhase::offline);
    failed_->setVisible(phase == ResultPhase::failed);
    // Written in every phase, even while the panel is hidden, so an old error text can't reappear
    // with a later failure.
    failed_->bodyLabel()->setText(errorText.value_or(kSafe));
}

} // namespace quorlan
