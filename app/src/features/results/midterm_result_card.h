#pragma once

#include "core/models/attempt_results.h"
#include "core/models/home_response.h"
#include "features/results/pdf_download_button.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace quorlan {

struct AppServices;
class StyledLabel;

// A finished midterm: "Submitted" until the teacher releases the result,
// then the score over the ceiling, the class rank and the PDFs. Shown
// again in place when a later reply differs.
class MidtermResultCard final : public QWidget {
    Q_OBJECT

public:
    MidtermResultCard(AppServices &services, MidtermRow row, std::function<void()> onCheckAgain,
                      PdfDownloadButton::ErrorCallback onDownloadError, QWidget *parent = nullptr);

    void showResult(const MidtermResult &result);
    void showDownloadError(const std::optional<QString> &text);

private:
    void showReleased(const MidtermResult &result);

    AppServices &services_;
    MidtermRow row_;
    PdfDownloadButton::ErrorCallback onDownloadError_;
    StyledLabel *subject_;
    QWidget *submitted_;
    QWidget *released_;
    StyledLabel *score_;
    StyledLabel *ceiling_;
    StyledLabel *rank_;
    QWidget *buttons_;
    StyledLabel *downloadError_;
    std::optional<MidtermResult> shown_;
};

} // namespace quorlan
