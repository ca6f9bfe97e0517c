#pragma once

#include "core/models/attempt_results.h"
#include "core/models/home_response.h"
#include "features/results/pdf_download_button.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

namespace quorlan {

struct AppServices;
class QuestionGrid;
class StyledLabel;

// The report of a finished practice test: the score card with its PDFs,
// three tiles, the modules, the question grid and the paper's sittings.
class PastpaperReport final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        // Opens the review at its start, or at one question.
        std::function<void(std::optional<std::int64_t> questionId)> review;
        // Shows another sitting's report in place of this one.
        std::function<void(std::int64_t attemptId)> openReport;
        PdfDownloadButton::ErrorCallback onDownloadError;
    };

    PastpaperReport(AppServices &services, const PastpaperResult &result,
                    const std::optional<PastpaperRow> &paper, Actions actions,
                    QWidget *parent = nullptr);

    // The download error under the score card's buttons, or none.
    void showDownloadError(const std::optional<QString> &text);

    StyledLabel *downloadError() const { return downloadError_; }
    QuestionGrid *grid() const { return grid_; }

private:
    QWidget *scoreCard(AppServices &services, const PastpaperResult &result,
                       const std::optional<PastpaperRow> &paper);
    QWidget *tiles(const PastpaperResult &result);
    QWidget *modules(const PastpaperResult &result);
    QWidget *history(AppServices &services, const PastpaperResult &result,
                     const PastpaperRow &paper);

    Actions actions_;
    StyledLabel *downloadError_ = nullptr;
    QuestionGrid *grid_ = nullptr;
};

} // namespace quorlan
