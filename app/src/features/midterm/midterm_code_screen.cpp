/*
 * Builds the access code page and runs one submission at a time. What the page shows follows from
 * busy_, error_ and the digits in the field; whatever changes one of them calls refresh()
 * afterwards. The button and Enter both lead to submit(), which starts runSubmit() and returns
 * without waiting for it. A success shows nothing here: the page just stops being busy.
 */
#include "features/midterm/midterm_code_screen.h"

#include "core/async/detached.h"
#include "features/midterm/access_code_field.h"
#include "features/midterm/midterm_button.h"
#include "features/midterm/midterm_failure_text.h"
#include "features/midterm/midterm_frame.h"
#include "features/midterm/midterm_headings.h"
#include "features/midterm/midterm_icon_badge.h"
#include "features/midterm/midterm_link_button.h"

#include <QPointer>
#include <QVBoxLayout>

namespace quorlan {
namespace {

constexpr char32_t kKeyIcon = 58531; // key-round
constexpr int kCardWidth = 448;
constexpr int kTitleGap = 20;
constexpr int kLeadGap = 8;
constexpr int kFieldGap = 28;
constexpr int kErrorGap = 12;
constexpr int kButtonGap = 20;
constexpr int kLinkGap = 8;

} // namespace

MidtermCodeScreen::MidtermCodeScreen(SubmitAction submit, std::function<void()> back,
                                     QWidget *parent)
    : QWidget(parent)
    , submit_(std::move(submit)) {
    setObjectName(QStringLiteral("code.screen"));
    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new IconBadge(LucideIcon{kKeyIcon}, BadgeTone::blue), 0, Qt::AlignHCenter);
    column->addSpacing(kTitleGap);
    column->addWidget(
        makeMidtermTitle(QStringLiteral("Enter your access code"), QStringLiteral("code.title")));
    column->addSpacing(kLeadGap);
    column->addWidget(makeMidtermLead(
        QStringLiteral(
            "Your teacher will read out a 6-digit code. Enter it below to start the midterm."),
        QStringLiteral("code.lead")));
    column->addSpacing(kFieldGap);
    field_ = new AccessCodeField();
    column->addWidget(field_);
    errorText_ = makeMidtermError(QString(), QStringLiteral("code.error"));
    column->addSpacing(kErrorGap);
    column->addWidget(errorText_);
    column->addSpacing(kButtonGap);
    // The buttons keep their actions; refresh() turns them on and off.
    submitButton_ =
        new MidtermButton(QStringLiteral("code.submit"), QStringLiteral("Verify & begin"),
                          [this] { this->submit(); }, {.expand = true});
    column->addWidget(submitButton_);
    column->addSpacing(kLinkGap);
    backButton_ = new MidtermLinkButton(QStringLiteral("code.back"),
                                        QStringLiteral("Back to rules"), std::move(back));
    column->addWidget(backButton_, 0, Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MidtermFrame(content, kCardWidth, true));

    // The sentence belongs to the code that failed, so any change of the digits drops it.
    connect(field_, &AccessCodeField::textChanged, this, [this] {
        error_.reset();
        refresh();
    });
    connect(field_, &AccessCodeField::submitted, this, &MidtermCodeScreen::submit);
    setFocusProxy(field_);
    // Needs every widget above; hides the empty error line and turns the submit button off before
    // the first show.
    refresh();
}

void MidtermCodeScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // The field has the keyboard when the page opens.
    field_->focusEditor();
}

bool MidtermCodeScreen::canSubmit() const {
    // An empty submit action counts as not ready, since calling an empty std::function throws.
    return !busy_ && field_->text().size() == AccessCodeField::kLength && submit_;
}

void MidtermCodeScreen::submit() {
    if (!canSubmit())
        return;
    // The handler has nothing to do: runSubmit() catches the action's failure itself and turns it
    // into text.
    startDetached(runSubmit(field_->text()), [](std::exception_ptr) {});
}

QCoro::Task<> MidtermCodeScreen::runSubmit(QString code) {
    // The page may be destroyed while the action runs, so a guarded pointer kept in the coroutine
    // tells whether the members still exist.
    QPointer<MidtermCodeScreen> alive = this;
    // Set before the wait, so a second Enter stops at canSubmit().
    busy_ = true;
    error_.reset();
    refresh();
    std::exception_ptr failure;
    try {
        // The call stands inside the try as well: an action that throws before it returns a task
        // is handled like one that fails later.
        QCoro::Task<> submitting = submit_(std::move(code));
        co_await std::move(submitting);
    } catch (...) {
        failure = std::current_exception();
    }
    // Comes before any member is touched, after a success and a failure alike.
    if (!alive)
        co_return;
    busy_ = false;
    if (failure) {
        error_ = accessCodeFailureText(failure);
        field_->focusEditor();
    }
    refresh();
}

void MidtermCodeScreen::refresh() {
    errorText_->setText(error_.value_or(QString()));
    // Hidden, the line takes no height in the column; the fixed gaps around it stay.
    errorText_->setVisible(error_.has_value());
    submitButton_->setText(busy_ ? QStringLiteral("Starting…") : QStringLiteral("Verify & begin"));
    // After a failure the six digits are still there, so the button comes back on at once for
    // another try.
    submitButton_->setEnabledFlag(canSubmit());
    backButton_->setEnabledFlag(!busy_);
}

} // namespace quorlan
