#pragma once

#include "core/async/life_guard.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorlan {

class MidtermButton;
class MidtermText;

// The card page that asks for a newer app before the midterm can go on.
// "Update now" runs the sitting's update with a progress callback and shows
// "Updating… N%" meanwhile, every button disabled; a failed update shows the
// red sentence, offers the installer download when there is one and lets
// the student go back. The page's own state lives while it is shown.
class MidtermUpdateRequiredScreen : public QWidget {
    Q_OBJECT

public:
    using ProgressCallback = std::function<void(int percent)>;
    using UpdateAction = std::function<QCoro::Task<>(ProgressCallback)>;

    MidtermUpdateRequiredScreen(std::function<void()> back, UpdateAction updateNow,
                                std::function<void()> downloadInstaller = {},
                                QWidget *parent = nullptr);

    // None while no update runs.
    std::optional<int> progress() const { return progress_; }
    bool failed() const { return failed_; }
    MidtermButton *updateButton() const { return update_; }
    MidtermButton *downloadButton() const { return download_; }
    // The back button on show: primary after a failure without a download,
    // else outlined.
    MidtermButton *backButton() const;

    // What "Update now" does.
    void startUpdate();

private:
    QCoro::Task<> runUpdate();
    void refresh();

    std::function<void()> backAction_;
    UpdateAction updateNow_;
    std::optional<int> progress_;
    bool failed_ = false;
    MidtermText *failedText_;
    MidtermButton *update_;
    MidtermButton *download_;
    MidtermButton *back_;
    MidtermButton *backPrimary_;
    LifeGuard life_;
};

} // namespace quorlan
