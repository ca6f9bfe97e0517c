/*
 * Runs an app update from a card page and shows how it goes. The constructor makes every widget
 * the page can need, and refresh() then picks what shows from two fields, progress_ and failed_.
 * startUpdate() launches the coroutine runUpdate(), which changes those fields and calls refresh()
 * after each change. The page may be destroyed while the update is still running, so the coroutine
 * checks a life token before it touches the page again.
 */
#include "features/midterm/midterm_status_update.h"

#include "features/midterm/midterm_button.h"
#include "features/midterm/midterm_frame.h"
#include "features/midterm/midterm_headings.h"
#include "features/midterm/midterm_status_card.h"
#include "features/midterm/midterm_status_style.h"
#include "features/midterm/midterm_text.h"

#include <QVBoxLayout>
#include <algorithm>

namespace quorlan {

MidtermUpdateRequiredScreen::MidtermUpdateRequiredScreen(std::function<void()> back,
                                                         UpdateAction updateNow,
                                                         std::function<void()> downloadInstaller,
                                                         QWidget *parent)
    : QWidget(parent)
    , backAction_(std::move(back))
    , updateNow_(std::move(updateNow)) {
    namespace text = midterm_status_text;
    const MidtermStatusStyle &style = MidtermStatusStyle::standard();
    auto *content = new QWidget();
    QVBoxLayout *column =
        buildStatusCardHead(content, LucideIcon{midterm_status_icons::kDownload}, BadgeTone::blue,
                            text::kUpdateTitle, text::kUpdateLead);
    // The usual gap of 28 is split around the failure sentence: 16 above it and 12 below.
    column->addSpacing(16);
    failedText_ = makeMidtermError(text::kUpdateFailed, QStringLiteral("midterm.update.failed"));
    column->addWidget(failedText_);
    column->addSpacing(style.actionGap - 16);
    update_ = new MidtermButton(QStringLiteral("midterm.update.now"), text::kUpdateNow,
                                [this] { startUpdate(); }, {.expand = true, .autofocus = true});
    column->addWidget(update_);
    download_ = new MidtermButton(QStringLiteral("midterm.update.download"), text::kDownload,
                                  std::move(downloadInstaller), {.expand = true});
    column->addWidget(download_);
    column->addSpacing(style.buttonGap);
    // Made without an action because refresh() sets it, and takes it away while an update runs.
    back_ = new MidtermButton(QStringLiteral("midterm.update.back"), text::kBack, {},
                              {.kind = MidtermButtonKind::outline, .expand = true});
    column->addWidget(back_);
    // A second back button in primary style; refresh() shows exactly one of the two.
    backPrimary_ = new MidtermButton(QStringLiteral("midterm.update.backPrimary"), text::kBack,
                                     backAction_, {.expand = true});
    column->addWidget(backPrimary_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MidtermFrame(content, style.cardWidth, true));
    refresh();
}

void MidtermUpdateRequiredScreen::startUpdate() {
    // Tests whether a value is present, not its size, so an update at 0 % already counts as
    // running and a second press starts nothing.
    if (progress_ || !updateNow_)
        return;
    runUpdate();
}

QCoro::Task<> MidtermUpdateRequiredScreen::runUpdate() {
    // Taken before the first suspension, while the page surely exists; the callback holds its own
    // copy.
    auto alive = life_.token();
    progress_ = 0;
    failed_ = false;
    refresh();
    ProgressCallback onProgress = [this, alive](int percent) {
        if (!alive)
            return;
        progress_ = std::clamp(percent, 0, 100);
        refresh();
    };
    // The call itself is inside the try, so an update that throws at once ends up in the same
    // failure state as one that fails later.
    try {
        auto updating = updateNow_(std::move(onProgress));
        co_await std::move(updating);
    } catch (...) {
        if (alive) {
            progress_.reset();
            failed_ = true;
            refresh();
        }
    }
    // A successful update restarts the application; nothing more to do.
}

void MidtermUpdateRequiredScreen::refresh() {
    namespace text = midterm_status_text;
    const bool running = progress_.has_value();
    failedText_->setVisible(failed_);
    update_->setVisible(!failed_);
    // With progress_ at 42 the label reads "Updating… 42%".
    update_->setText(running ? text::kUpdating + QString::number(*progress_) + QStringLiteral("%")
                             : text::kUpdateNow);
    update_->setAction(running ? MidtermButton::TapHandler{} : [this] { startUpdate(); });
    // Needs no check for a running update, since runUpdate() clears failed_ before its first
    // refresh().
    download_->setVisible(failed_ && download_->hasTapHandler());
    const bool backIsPrimary = failed_ && !download_->hasTapHandler();
    back_->setAction(running ? MidtermButton::TapHandler{} : backAction_);
    back_->setVisible(!backIsPrimary);
    backPrimary_->setVisible(backIsPrimary);
}

MidtermButton *MidtermUpdateRequiredScreen::backButton() const {
    // isVisibleTo() ignores whether the page itself is on screen, so the answer is right even
    // before it is shown.
    return backPrimary_->isVisibleTo(this) ? backPrimary_ : back_;
}

} // namespace quorlan
