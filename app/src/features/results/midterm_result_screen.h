#pragma once

#include "core/models/home_response.h"
#include "features/results/typed_result_controller.h"

#include <QWidget>
#include <memory>
#include <optional>

namespace quorlan {

struct AppServices;
class EmptyState;
class MidtermResultCard;
class ResultPendingView;

// The result of a midterm sitting in the shell frame (Midterms section).
// A row without an attempt asks nothing and says there is no result yet.
class MidtermResultScreen final : public QWidget {
    Q_OBJECT

public:
    MidtermResultScreen(AppServices &services, MidtermRow row, QWidget *parent = nullptr);
    ~MidtermResultScreen() override;

    // None when the row has no attempt.
    MidtermResultController *controller() const { return controller_.get(); }
    ResultPendingView *pendingView() const { return pending_; }
    MidtermResultCard *card() const { return card_; }
    EmptyState *noAttemptPanel() const { return noAttempt_; }
    const std::optional<QString> &downloadError() const { return downloadError_; }

private:
    QWidget *content();
    void showState();
    void setDownloadError(std::optional<QString> text);
    void refresh();
    void goBack();

    AppServices &services_;
    MidtermRow row_;
    std::unique_ptr<MidtermResultController> controller_;
    std::optional<QString> downloadError_;
    ResultPendingView *pending_ = nullptr;
    MidtermResultCard *card_ = nullptr;
    EmptyState *noAttempt_ = nullptr;
};

} // namespace quorlan
