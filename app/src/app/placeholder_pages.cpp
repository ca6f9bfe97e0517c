/*
 * Builds two simple pages on a shared centred column and keeps them in step with the controllers.
 * Each constructor makes its widgets, connects the controllers' changed signals to follow() and
 * then calls follow() once, because a change made before the page existed sends it no signal. The
 * buttons only start a detached task; its outcome comes back through the controllers' state and
 * not through the task.
 */
#include "app/placeholder_pages.h"

#include "app/placeholder_style.h"
#include "core/async/detached.h"
#include "core/auth/auth_controller.h"
#include "features/home/home_controller.h"
#include "features/services/app_services.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_text_field.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorlan {

namespace {

// A centred column of the style's width.
QVBoxLayout *centredColumn(QWidget *page, QWidget *&column) {
    // Returns the inner layout for the caller to fill, and hands out the widget that carries it
    // through the reference.
    const PlaceholderStyle &style = PlaceholderStyle::standard();
    column = new QWidget;
    column->setFixedWidth(style.columnWidth);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(style.spacing);
    // Equal stretches left and right, and above and below in the outer layout, hold the column in
    // the middle at whatever size the page has.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(column);
    row->addStretch(1);
    // Constructed with the page, this layout is installed on it at once, so adding the row makes
    // the column a child of the page.
    auto *outer = new QVBoxLayout(page);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    return stack;
}

// Drops the exception of a detached task. A sign-in problem still reaches the student, because
// follow() reads it from the controller.
void ignoreFailure(std::exception_ptr) {}

} // namespace

// Keeps `services` by reference, so it must outlive the page, and its auth pointer must be set
// already, since the constructor uses it.
PlaceholderSignIn::PlaceholderSignIn(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , services_(services) {
    setObjectName(QStringLiteral("signIn.placeholder"));
    QWidget *column = nullptr;
    QVBoxLayout *stack = centredColumn(this, column);
    auto *title = new StyledLabel(QStringLiteral("Sign in to Quorlan"), AppText::title());
    title->setWordWrap(true);
    stack->addWidget(title);
    login_ = new AppTextField({.hint = QStringLiteral("Login"),
                               .semanticLabel = QStringLiteral("Login"),
                               .autofocus = true,
                               .inputAction = AppTextField::InputAction::next});
    login_->setObjectName(QStringLiteral("signIn.login"));
    stack->addWidget(login_);
    // Submitting from this field takes the same path as pressing the button.
    password_ = new AppTextField({.hint = QStringLiteral("Password"),
                                  .semanticLabel = QStringLiteral("Password"),
                                  .obscure = true,
                                  .inputAction = AppTextField::InputAction::done,
                                  .onSubmit = [this](const QString &) { submit(); }});
    password_->setObjectName(QStringLiteral("signIn.password"));
    stack->addWidget(password_);
    // Starts empty; follow() hides it while there is no problem, and a hidden widget takes no room
    // in the column.
    problem_ = new StyledLabel(QString(), AppText::caption());
    problem_->setObjectName(QStringLiteral("signIn.problem"));
    problem_->setWordWrap(true);
    stack->addWidget(problem_);
    submit_ = new AppButton(QStringLiteral("Sign in"), [this] { submit(); });
    submit_->setObjectName(QStringLiteral("signIn.submit"));
    submit_->setFullWidth(true);
    stack->addWidget(submit_);
    // With the page as the receiver, the connection ends when the page is deleted.
    connect(services_.auth, &AuthController::changed, this, &PlaceholderSignIn::follow);
    follow();
}

// Passes both fields on as they stand, untrimmed and also when empty; this page checks neither.
void PlaceholderSignIn::submit() {
    startDetached(
        services_.auth->signIn(login_->text().toStdString(), password_->text().toStdString()),
        ignoreFailure);
}

// Works out the whole display from the controller's present state instead of from what changed, so
// it can run at any time and any number of times. The button is busy exactly while the status is
// signingIn, and an old problem's text goes as soon as the controller holds none.
void PlaceholderSignIn::follow() {
    const AuthController &auth = *services_.auth;
    submit_->setBusy(auth.status() == AuthStatus::signingIn);
    const auto &problem = auth.problem();
    problem_->setText(problem ? QString::fromStdString(problem->message) : QString());
    problem_->setVisible(problem.has_value());
}

PlaceholderHome::PlaceholderHome(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , services_(services) {
    setObjectName(QStringLiteral("home.placeholder"));
    QWidget *column = nullptr;
    QVBoxLayout *stack = centredColumn(this, column);
    greeting_ = new StyledLabel(QString(), AppText::title());
    greeting_->setObjectName(QStringLiteral("home.greeting"));
    greeting_->setWordWrap(true);
    stack->addWidget(greeting_);
    summary_ = new StyledLabel(QString(), AppText::bodyMuted());
    summary_->setObjectName(QStringLiteral("home.summary"));
    summary_->setWordWrap(true);
    stack->addWidget(summary_);
    auto *signOut = new AppButton(
        QStringLiteral("Sign out"),
        [this] { startDetached(services_.auth->signOut(true), ignoreFailure); },
        AppButtonTone::secondary);
    signOut->setObjectName(QStringLiteral("home.signOut"));
    stack->addWidget(signOut);
    // Both controllers are followed because the greeting can come from either: the home reply or
    // the session.
    connect(services_.home, &HomeController::changed, this, &PlaceholderHome::follow);
    connect(services_.auth, &AuthController::changed, this, &PlaceholderHome::follow);
    follow();
}

void PlaceholderHome::follow() {
    const auto &reply = services_.home->home();
    // The loaded reply's name comes first, then the session's display name, then an empty string.
    // Before the reply arrives, a session named "Ana" already gives "Welcome back, Ana" above the
    // loading text; without a name the greeting has no comma.
    const std::string name = reply ? reply->student.fullName()
                             : services_.auth->session()
                                 ? services_.auth->session()->displayName().value_or("")
                                 : std::string();
    greeting_->setText(name.empty()
                           ? QStringLiteral("Welcome back")
                           : QStringLiteral("Welcome back, ") + QString::fromStdString(name));
    // The counts are the numbers of rows in the reply, filled in by order: 3 papers and 2 midterms
    // give "3 practice tests and 2 midterms are waiting."
    summary_->setText(reply ? QStringLiteral("%1 practice tests and %2 midterms are waiting.")
                                  .arg(reply->pastpapers.size())
                                  .arg(reply->midterms.size())
                            : QStringLiteral("Loading your practice tests and midterms…"));
}

} // namespace quorlan
