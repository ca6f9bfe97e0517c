#pragma once

#include "features/results/result_phase.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorlan {

class AppCard;
class AppSpinner;
class EmptyState;
class StyledLabel;

// What a result page shows while its result is not ready: a card with a
// spinner while loading or scoring, an error panel with "Try again" when
// offline or refused. Updated in place as the phase changes.
class ResultPendingView final : public QWidget {
    Q_OBJECT

public:
    struct Titles {
        QString loading;
        QString failure;
    };

    ResultPendingView(Titles titles, std::function<void()> onRetry, QWidget *parent = nullptr);

    void showPhase(ResultPhase phase, const std::optional<QString> &errorText);

    AppCard *progressCard() const { return progressCard_; }
    StyledLabel *progressTitle() const { return progressTitle_; }
    StyledLabel *progressLine() const { return progressLine_; }
    EmptyState *offlinePanel() const { return offline_; }
    EmptyState *failedPanel() const { return failed_; }

private:
    Titles titles_;
    AppCard *progressCard_;
    AppSpinner *spinner_;
    StyledLabel *progressTitle_;
    StyledLabel *progressLine_;
    EmptyState *offline_;
    EmptyState *failed_;
};

} // namespace quorlan
