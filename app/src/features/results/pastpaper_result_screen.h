#pragma once

#include "core/models/home_response.h"
#include "features/results/typed_result_controller.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>

namespace quorlan {

struct AppServices;
class PastpaperReport;
class ResultPendingView;

// The result of one finished practice test in the shell frame (Past papers
// section): the pending views until the result is ready, then the report.
class PastpaperResultScreen final : public QWidget {
    Q_OBJECT

public:
    PastpaperResultScreen(AppServices &services, std::int64_t attemptId,
                          std::optional<PastpaperRow> paper, QWidget *parent = nullptr);
    ~PastpaperResultScreen() override;

    PastpaperResultController &controller() { return controller_; }
    ResultPendingView *pendingView() const { return pending_; }
    // The report once the result is ready; null before.
    PastpaperReport *report() const { return report_; }
    const std::optional<QString> &downloadError() const { return downloadError_; }

private:
    QWidget *content();
    void showState();
    void setDownloadError(std::optional<QString> text);
    // The given paper, else the home reply's paper of the result's test.
    std::optional<PastpaperRow> paperOf(const PastpaperResult &result) const;
    void review(const PastpaperResult &result, std::optional<std::int64_t> questionId);
    void openReport(std::int64_t attemptId);
    void goBack();

    AppServices &services_;
    std::optional<PastpaperRow> paper_;
    PastpaperResultController controller_;
    std::optional<QString> downloadError_;
    QWidget *column_ = nullptr;
    ResultPendingView *pending_ = nullptr;
    PastpaperReport *report_ = nullptr;
    std::optional<PastpaperResult> reported_;
};

} // namespace quorlan
