#pragma once

#include "core/async/life_guard.h"
#include "core/models/question_report.h"
#include "exam/engine/session/exam_enums.h"

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QPlainTextEdit;

namespace quorlan::sitting {

class RunnerPressable;

// What the dialog needs from the runner.
struct ReportDialogHooks {
    // Sends the report; its outcome, or a failure, comes later.
    std::function<QCoro::Task<ReportOutcome>(QuestionReportRequest)> onSubmit;
    // Removes the dialog.
    std::function<void()> onClose;
    // Shows a toast: the success tone, or the error tone when `error`.
    std::function<void(const QString &text, bool error)> onToast;
    // The text selected in this question now, if any.
    std::function<QCoro::Task<std::optional<QString>>()> loadSelection;
};

// The modal "Report a problem" card over the exam: a category picker, an
// optional details field, Cancel and Send report. Sending hands a request to
// onSubmit and tells its outcome in a toast; a failure keeps the dialog and
// its input for another try. While a send is in flight everything is
// disabled and no way of closing works. Escape anywhere in it closes it, as
// Cancel does. The runner makes a fresh dialog for every question.
class ReportDialog : public QWidget {
    Q_OBJECT

public:
    ReportDialog(std::int64_t questionId, std::optional<std::int64_t> questionNumber,
                 std::int64_t attemptId, ReportDialogHooks hooks, QWidget *parent = nullptr);
    ~ReportDialog() override;

    ReportCategory category() const { return category_; }
    QString message() const;
    bool isSending() const { return sending_; }
    bool isMenuOpen() const { return menuOpen_; }
    QWidget *card() const { return card_; }

    void chooseCategory(ReportCategory category);
    void setMenuOpen(bool open);
    // Close, Cancel, Escape and the backdrop: nothing while sending.
    void requestClose();
    // "Send report": nothing while a send is in flight.
    void send();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> runSend(QuestionReportRequest request);
    QCoro::Task<> fillFromSelection();
    void setSending(bool sending);
    void limitMessage();
    void place();
    void refresh();
    // What lies beneath, blurred, taken once before the dialog first shows.
    void takeBackdrop();

    std::int64_t questionId_;
    std::optional<std::int64_t> questionNumber_;
    std::int64_t attemptId_;
    ReportDialogHooks hooks_;
    ReportCategory category_ = ReportCategory::wrongAnswer;
    bool sending_ = false;
    bool menuOpen_ = false;
    bool limiting_ = false;

    QWidget *scrim_;
    QWidget *card_;
    RunnerPressable *picker_;
    QWidget *detailsBox_;
    QPlainTextEdit *details_;
    RunnerPressable *cancel_;
    RunnerPressable *send_;
    QWidget *menu_;
    QPixmap backdrop_;
    LifeGuard guard_;
};

} // namespace quorlan::sitting
