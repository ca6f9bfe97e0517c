/*
 * Runs the sign-in form as a view of two text fields and the controller. Each edit and each change
 * of the controller leads to refresh, which works out the button's busy state, its tap handler and
 * the notice afresh. The button, Enter in either field and the notice's retry all go through
 * startSubmit to submit, which tests the form again, awaits the controller and may then empty the
 * password. The constructor calls refresh last, because refresh reads the fields and fills the
 * notice slot.
 */
#include "features/signin/sign_in_panel.h"

#include "core/async/detached.h"
#include "core/auth/auth_controller.h"
#include "features/signin/password_toggle.h"
#include "features/signin/sign_in_problem_notice.h"
#include "features/signin/sign_in_style.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_text_field.h"
#include "uikit/controls/hinted_line_edit.h"
#include "uikit/theme/brand_logo.h"
#include "uikit/theme/brand_wordmark.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace quorlan {

namespace {

// "•" stands for each hidden character of the password. A style sheet is
// the only way to say so; it must keep the field's own transparent look.
const QString kPasswordCharacter = QStringLiteral(
    "QLineEdit { lineedit-password-character: 8226; background: transparent; border: none; }");

// The label starts without a parent; the layout it is added to gives it one. The key becomes the
// object name by which it can be found.
StyledLabel *label(const QString &text, const TextStyle &style, const QString &key) {
    auto *shown = new StyledLabel(text, style);
    shown->setObjectName(key);
    return shown;
}

} // namespace

// The toggle's handler uses password_, which is assigned only in the body. It runs on a tap, so
// the field exists by then.
SignInPanel::SignInPanel(AuthController &auth, QWidget *parent)
    : QScrollArea(parent)
    , auth_(auth)
    , style_(SignInStyle::standard())
    , compactHeader_(new QWidget)
    , wideHeader_(new QWidget)
    , toggle_(new PasswordToggle([this] { toggleObscured(); }))
    , submit_(new AppButton(QStringLiteral("Sign in"), {}, AppButtonTone::primary,
                            AppButtonSize::large))
    , noticeSlot_(new QVBoxLayout) {
    setObjectName(QStringLiteral("signin.panel"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);

    // Header: the logo and name on narrow windows, a greeting otherwise.
    compactHeader_->setObjectName(QStringLiteral("signin.header.compact"));
    auto *compactColumn = new QVBoxLayout(compactHeader_);
    compactColumn->setContentsMargins(0, 0, 0, 0);
    compactColumn->setSpacing(static_cast<int>(style_.headerGap));
    compactColumn->addWidget(new BrandLogo(style_.logoHeight), 0, Qt::AlignHCenter);
    compactColumn->addWidget(
        label(BrandWordmark::kWord, style_.productName, QStringLiteral("signin.productName")), 0,
        Qt::AlignHCenter);
    wideHeader_->setObjectName(QStringLiteral("signin.header.wide"));
    auto *wideColumn = new QVBoxLayout(wideHeader_);
    wideColumn->setContentsMargins(0, 0, 0, 0);
    wideColumn->setSpacing(static_cast<int>(style_.headerGap));
    StyledLabel *heading =
        label(QStringLiteral("Welcome back"), style_.heading, QStringLiteral("signin.heading"));
    heading->setAccessibleDescription(QStringLiteral("heading"));
    wideColumn->addWidget(heading);
    wideColumn->addWidget(label(QStringLiteral("Sign in to see your tests."), style_.subheading,
                                QStringLiteral("signin.subheading")));

    login_ = new AppTextField({
        .hint = QStringLiteral("Email, username or phone"),
        .icon = style_.loginIcon,
        .onChanged = [this](const QString &) { refresh(); },
        .semanticLabel = QStringLiteral("Login"),
        .autofocus = true,
        .autocorrect = false,
        .onSubmit = [this](const QString &) { onLoginEnter(); },
    });
    login_->setObjectName(QStringLiteral("signin.login"));
    password_ = new AppTextField({
        .hint = QStringLiteral("Password"),
        .icon = style_.passwordIcon,
        .onChanged = [this](const QString &) { refresh(); },
        .semanticLabel = QStringLiteral("Password"),
        .obscure = true,
        .autocorrect = false,
        .onSubmit = [this](const QString &) { startSubmit(); },
        .trailing = toggle_,
    });
    password_->setObjectName(QStringLiteral("signin.password"));
    password_->editor()->setStyleSheet(kPasswordCharacter);

    submit_->setObjectName(QStringLiteral("signin.submit"));
    submit_->setFullWidth(true);
    submit_->setBusyLabel(QStringLiteral("Signing in…"));

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("signin.form"));
    column->setMaximumWidth(static_cast<int>(style_.panelMaxWidth));
    auto *form = new QVBoxLayout(column);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(compactHeader_);
    form->addWidget(wideHeader_);
    form->addSpacing(static_cast<int>(style_.sectionGap));
    form->addWidget(
        label(QStringLiteral("Login"), style_.fieldLabel, QStringLiteral("signin.login.label")));
    form->addSpacing(static_cast<int>(style_.labelGap));
    form->addWidget(login_);
    form->addSpacing(static_cast<int>(style_.fieldGap));
    form->addWidget(label(QStringLiteral("Password"), style_.fieldLabel,
                          QStringLiteral("signin.password.label")));
    form->addSpacing(static_cast<int>(style_.labelGap));
    form->addWidget(password_);
    form->addSpacing(static_cast<int>(style_.sectionGap));
    form->addWidget(submit_);
    noticeSlot_->setContentsMargins(0, static_cast<int>(style_.fieldGap), 0, 0);
    form->addLayout(noticeSlot_);
    form->addSpacing(static_cast<int>(style_.sectionGap));
    StyledLabel *help = label(QStringLiteral("Forgot your password? Ask your teacher."),
                              style_.caption, QStringLiteral("signin.help"));
    help->setAlignment(Qt::AlignHCenter);
    help->setWordWrap(true);
    form->addWidget(help);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("signin.content"));
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(style_.panelPadding);
    outer->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // The column takes nearly all of the row until its maximum width stops it: of 312 px it gets
    // about 306. Once it reaches 420 the two side stretches split the rest and keep it centred.
    row->addWidget(column, 100);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    // setWidget turns on the content's automatic background, so turning it off has to come after
    // this call.
    setWidget(content);
    // The scroll area fills its page by default; the screen's colour shows.
    content->setAutoFillBackground(false);

    // The panel is the context object, so the connection ends with it even when the controller
    // lives on.
    connect(&auth_, &AuthController::changed, this, [this] { refresh(); });
    // setCompact returns early when nothing changes. Starting from the opposite value makes the
    // next call do its work, so just one header is shown from the start.
    compact_ = true;
    setCompact(false);
    refresh();
}

void SignInPanel::setCompact(bool compact) {
    if (compact_ == compact)
        return;
    compact_ = compact;
    compactHeader_->setVisible(compact);
    wideHeader_->setVisible(!compact);
}

// The one test behind the button, the retry, Enter in the login and submit. It is false while the
// controller reports signingIn, so a second submit ends before it reaches signIn.
bool SignInPanel::canSubmit() const {
    return auth_.status() != AuthStatus::signingIn && !login_->text().trimmed().isEmpty() &&
           !password_->text().isEmpty();
}

void SignInPanel::refresh() {
    const bool signingIn = auth_.status() == AuthStatus::signingIn;
    submit_->setBusy(signingIn);
    // An empty handler leaves a tap with nothing to start. The handler is set again at each
    // refresh because one edit can change the answer.
    submit_->setOnTap(canSubmit() ? Pressable::TapHandler([this] { startSubmit(); })
                                  : Pressable::TapHandler());
    refreshNotice();
}

// The retry depends on the fields as well as on the problem. With a retryable problem on show,
// emptying the password turns retry from true to false, and the banner is rebuilt without its
// button.
void SignInPanel::refreshNotice() {
    const std::optional<AuthProblem> &problem = auth_.problem();
    const bool retry = problem && problem->retryable && canSubmit();
    // Keeps a banner that already says the right thing; otherwise each keystroke would replace it
    // and take the focus from its button.
    if (notice_ != nullptr && problem && notice_->problem() == *problem &&
        notice_->offersRetry() == retry)
        return;
    if (notice_ != nullptr) {
        // The tap on this banner's own retry button may be what led here, so the banner must
        // outlive the running handler. Hiding takes it off the form at once, and the event loop
        // deletes it later.
        notice_->hide();
        notice_->deleteLater();
        notice_ = nullptr;
    }
    if (!problem)
        return;
    notice_ =
        new SignInProblemNotice(*problem, retry ? Pressable::TapHandler([this] { startSubmit(); })
                                                : Pressable::TapHandler());
    noticeSlot_->addWidget(notice_);
}

void SignInPanel::startSubmit() {
    // The coroutine runs on without being awaited here. An exception goes to the log only; what
    // the student sees comes from the controller's problem.
    startDetached(submit(), [](std::exception_ptr failure) {
        qWarning("sign-in failed: %s", describeFailure(failure).c_str());
    });
}

QCoro::Task<> SignInPanel::submit() {
    if (!canSubmit())
        co_return;
    // The sign-in can outlast the panel, and the coroutine does not keep it alive. After the await
    // no member may be touched before this pointer is tested.
    QPointer<SignInPanel> alive = this;
    // Both texts are copied before the wait, so typing during the sign-in cannot change what is
    // sent. The login goes out untrimmed, although canSubmit trims it for its test.
    std::string login = login_->text().toStdString();
    std::string password = password_->text().toStdString();
    co_await auth_.signIn(std::move(login), std::move(password));
    // A successful sign-in replaces the screen.
    if (!alive || !isVisible())
        co_return;
    const std::optional<AuthProblem> &problem = auth_.problem();
    // Only a problem that a retry cannot mend costs the student the password. The login stays, so
    // just one field has to be typed again, and after a retryable problem both texts are still
    // there for the retry.
    if (auth_.status() == AuthStatus::signedOut && problem && !problem->retryable) {
        password_->setText(QString());
        password_->editor()->setFocus(Qt::OtherFocusReason);
    }
}

// Whatever keeps the form from being submitted moves the focus on, a blank login and a running
// sign-in included.
void SignInPanel::onLoginEnter() {
    if (canSubmit())
        startSubmit();
    else
        password_->editor()->setFocus(Qt::OtherFocusReason);
}

// The panel's flag leads, and the field's echo mode and the toggle follow it. The echo mode
// changes only what is drawn; text() still returns the typed characters, so submit is not
// affected. The field is built obscured to match the flag's first value.
void SignInPanel::toggleObscured() {
    obscured_ = !obscured_;
    password_->editor()->setEchoMode(obscured_ ? QLineEdit::Password : QLineEdit::Normal);
    toggle_->setObscured(obscured_);
}

} // namespace quorlan
