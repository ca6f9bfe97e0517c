/*
 * Shows the report page of one practice test attempt and follows a result controller that is
 * refreshed on opening. showState switches between the pending view and a report widget, which it
 * rebuilds when the ready result differs from the one last reported. The report's actions come
 * back to this page: a review goes to the exam launcher, another sitting's report opens through
 * the navigator, and a download error is stored so that a rebuilt report can show it again.
 */
#include "features/results/pastpaper_result_screen.h"

#include "core/async/detached.h"
#include "core/diagnostics/event_log.h"
#include "features/home/home_controller.h"
#include "features/results/pastpaper_report.h"
#include "features/results/result_pending_view.h"
#include "features/results/result_style.h"
#include "features/services/app_services.h"
#include "features/shell/app_shell.h"
#include "features/shell/shell_back_link.h"
#include "features/shell/shell_page.h"

#include <QVBoxLayout>
#include <qn/toolkit/navigator.h>

namespace quorlan {

namespace {

// The handler holds the log pointer and its own copy of the text, not the page, so it does not
// depend on the page still existing. An entry reads like "review: " and then the failure; with no
// log the failure is dropped.
FailureHandler logTo(EventLog *log, std::string what) {
    return [log, what = std::move(what)](std::exception_ptr failure) {
        if (log != nullptr) {
            log->add("navigation", what + ": " + describeFailure(failure));
        }
    };
}

} // namespace

PastpaperResultScreen::PastpaperResultScreen(AppServices &services, std::int64_t attemptId,
                                             std::optional<PastpaperRow> paper, QWidget *parent)
    : QWidget(parent)
    , services_(services)
    , paper_(std::move(paper))
    , controller_(*services.api, *services.scheduler, attemptId) {
    setObjectName(QStringLiteral("pastpaperResultScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content());
    // Follows content(), because showState needs pending_ and column_. The state is shown once
    // before the refresh starts, so the page does not wait for the first signal.
    connect(&controller_, &ResultController::changed, this, [this] { showState(); });
    showState();
    startDetached(controller_.refresh(), FailureHandler{});
}

// Disposes the controller while the page's members and child widgets still exist.
PastpaperResultScreen::~PastpaperResultScreen() {
    controller_.dispose();
}

QWidget *PastpaperResultScreen::content() {
    const ResultStyle &style = ResultStyle::standard();
    auto *back = new ShellBackLink(QStringLiteral("Past papers"), [this] { goBack(); });
    back->setObjectName(QStringLiteral("resultBack"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.sectionGap);
    pending_ = new ResultPendingView(
        {QStringLiteral("Loading your report…"), QStringLiteral("The report didn't load.")},
        [this] { startDetached(controller_.refresh(), FailureHandler{}); });
    column->addWidget(pending_);
    // Kept so that showState can insert a report below the pending view later.
    column_ = body;
    auto *page = new ShellPage({back, body}, style.pastpaperWidth, style.pagePadding);
    return new AppShell(services_, ShellSection::pastPapers, QStringLiteral("Past paper result"),
                        page);
}

void PastpaperResultScreen::showState() {
    const PastpaperResult *result = controller_.readyResult();
    pending_->setVisible(result == nullptr);
    if (result == nullptr) {
        pending_->showPhase(controller_.phase(), controller_.errorText());
        // Hidden, not deleted: if the same result becomes ready again, this widget is simply shown
        // again.
        if (report_ != nullptr) {
            report_->hide();
        }
        return;
    }
    // A refresh answering the same result keeps the report as it is.
    if (report_ == nullptr || reported_ != *result) {
        // Deleting null does nothing on the first pass. Deleting an old report also takes it out
        // of the layout, which leaves the pending view alone at index 0 and makes index 1 right
        // for the new one.
        delete report_;
        reported_ = *result;
        // A copy, so that a review opens the result this report was drawn from even if the
        // controller has since moved on.
        const PastpaperResult shown = *result;
        report_ = new PastpaperReport(
            services_, shown, paperOf(shown),
            {.review = [this,
                        shown](std::optional<std::int64_t> question) { review(shown, question); },
             .openReport = [this](std::int64_t attemptId) { openReport(attemptId); },
             .onDownloadError =
                 [page = QPointer(this)](std::optional<QString> text) {
                     if (page) {
                         page->setDownloadError(std::move(text));
                     }
                 }});
        static_cast<QVBoxLayout *>(column_->layout())->insertWidget(1, report_);
    }
    // A new report starts with its error line hidden, so the stored error must be applied after a
    // rebuild.
    report_->showDownloadError(downloadError_);
    report_->show();
}

// Before the first report exists the text is only stored, and showState applies it later.
void PastpaperResultScreen::setDownloadError(std::optional<QString> text) {
    if (text == downloadError_) {
        return;
    }
    downloadError_ = std::move(text);
    if (report_ != nullptr) {
        report_->showDownloadError(downloadError_);
    }
}

// The paper given on opening wins. Otherwise the home data is searched by practice test id, and
// the answer is empty when that data or the id is absent or no row matches. The row is returned as
// a copy, so callers hold nothing inside the home data.
std::optional<PastpaperRow> PastpaperResultScreen::paperOf(const PastpaperResult &result) const {
    if (paper_) {
        return paper_;
    }
    if (services_.home == nullptr || !services_.home->home() || !result.practiceTestId) {
        return std::nullopt;
    }
    for (const PastpaperRow &row : services_.home->home()->pastpapers) {
        if (row.id == *result.practiceTestId) {
            return row;
        }
    }
    return std::nullopt;
}

// Does nothing when no exam launcher is set. A question id travels as text, so 41 becomes "41";
// without one the field stays empty.
void PastpaperResultScreen::review(const PastpaperResult &result,
                                   std::optional<std::int64_t> questionId) {
    if (!services_.launchExam) {
        return;
    }
    ReviewExamRequest request{result, paperOf(result), std::nullopt};
    if (questionId) {
        request.question = std::to_string(*questionId);
    }
    ExamRequest named = std::move(request);
    startDetached(services_.launchExam(this, std::move(named)), logTo(services_.log, "review"));
}

void PastpaperResultScreen::openReport(std::int64_t attemptId) {
    // This page goes; the next one opens from the navigator, which stays.
    const auto open = services_.openPastpaperResult;
    // The navigator, the log and the paper are read into locals before the pop, since nothing
    // after it may touch this page's members.
    qn::Navigator *navigator = services_.navigator;
    EventLog *log = services_.log;
    // reported_ is set whenever this runs, because showState fills it before creating the report
    // whose button leads here.
    const std::optional<PastpaperRow> paper = paper_ ? paper_ : paperOf(*reported_);
    // If this is the navigator's first page it is not popped, and the next report is opened with
    // it still there.
    if (navigator != nullptr && navigator->depth() > 1) {
        navigator->pop();
    }
    if (open) {
        startDetached(open(navigator, attemptId, paper), logTo(log, "open report"));
    }
}

// Leaves the page only when another lies beneath it.
void PastpaperResultScreen::goBack() {
    qn::Navigator *navigator = services_.navigator;
    if (navigator != nullptr && navigator->depth() > 1) {
        navigator->pop();
    }
}

} // namespace quorlan
