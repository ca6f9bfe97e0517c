#pragma once

#include "core/models/attempt_results.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace quorlan {

class MidtermButton;
class MidtermText;

// The closing page of a midterm: a blue badge, "You're all finished!", a
// card with the score or what stands in for it, "Open the full report" when
// there is a result, and "Back to my tests" (focused). The flow hands it new
// inputs as the result arrives; the page changes in place.
class MidtermDoneScreen : public QWidget {
    Q_OBJECT

public:
    MidtermDoneScreen(std::optional<MidtermResult> result, bool failed, std::function<void()> back,
                      std::function<void()> openReport, QWidget *parent = nullptr);

    void setResult(std::optional<MidtermResult> result, bool failed);
    // The card's sentence, or the score line when a score shows.
    QString cardText() const;
    MidtermButton *openReportButton() const { return openReport_; }
    MidtermButton *backButton() const { return back_; }

private:
    MidtermText *message_;
    QWidget *score_;
    MidtermText *scoreFigure_;
    MidtermText *scoreCeiling_;
    MidtermButton *openReport_;
    MidtermButton *back_;
};

} // namespace quorlan
