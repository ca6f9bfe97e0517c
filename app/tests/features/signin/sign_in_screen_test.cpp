/*
 * Drives the sign-in screen by typing, clicking and pressing Enter, and checks what the form, its
 * problem notice and the controller do. A submit goes from the panel to a real AuthController and
 * on to the built-in backend, which answers after a set delay on fake time. A test therefore sees
 * the signing-in state first and must call answer() to reach the outcome. Failures are queued on
 * the backend before the call that should meet them. The last test checks tones and titles without
 * a screen.
 */
#include "app_look.h"
#include "core/api/fixtures/fixture_v1_api.h"
#include "core/auth/auth_controller.h"
#include "core/http/api_exception.h"
#include "core/unsent/unsent_work.h"
#include "event_loop.h"
#include "fake_time.h"
#include "features/services/app_services.h"
#include "features/signin/brand_panel.h"
#include "features/signin/password_toggle.h"
#include "features/signin/sign_in_panel.h"
#include "features/signin/sign_in_problem_notice.h"
#include "features/signin/sign_in_screen.h"
#include "memory_token_store.h"
#include "observe.h"
#include "test_output.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_text_field.h"
#include "uikit/controls/hinted_line_edit.h"
#include "uikit/theme/app_fonts.h"
#include "uikit/theme/app_theme.h"
#include "uikit/theme/styled_label.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

constexpr const char *kLogin = "kamila.testova@example.org";
constexpr const char *kPassword = "violet-harbor-27";

using test::MemoryTokenStore;

// The screen on a real sign-in controller over the built-in backend.
class SignInScreenTest : public ::testing::Test {
protected:
    // The services must hold the controller, and the restore must have ended, before the screen is
    // built from them; the tests expect a form that is ready at once.
    SignInScreenTest() {
        test::useAppLook();
        services.auth = &auth;
        // The controller starts in "starting" until a restore finds nothing.
        qn::test::await(auth.restore());
        screen = std::make_unique<SignInScreen>(services);
        show(1280, 800);
    }

    // Advancing by one call delay lets a call still in flight finish while the screen exists. The
    // screen then goes explicitly, so that its queued events run in the drain while the controller
    // and the backend are still alive.
    ~SignInScreenTest() override {
        time.advance(FixtureV1Api::kCallDelay);
        screen.reset();
        qn::test::drainEvents();
    }

    void show(int width, int height) {
        screen->resize(width, height);
        screen->show();
        qn::test::drainEvents();
    }

    void save(const char *name) { screen->grab().save(qn::test::testOutputPath(name)); }

    SignInPanel *panel() const { return screen->panel(); }
    HintedLineEdit *login() const { return panel()->loginField()->editor(); }
    HintedLineEdit *password() const { return panel()->passwordField()->editor(); }
    AppButton *button() const { return panel()->submitButton(); }

    void type(const QString &loginText, const QString &passwordText) {
        login()->setText(loginText);
        password()->setText(passwordText);
    }

    // Counts refused and failed calls too, so a wrong password followed by the right one gives 2.
    int loginCalls() const {
        return static_cast<int>(
            std::ranges::count(api.calls(), std::string("authLogin"), &FixtureCall::name));
    }

    // Lets the built-in backend answer the call in flight.
    void answer() {
        time.advance(FixtureV1Api::kCallDelay);
        qn::test::drainEvents();
    }

    // Order matters: the fake time comes first because the backend and the controller are built on
    // it, and the screen comes last so that it is destroyed before what it refers to.
    test::FakeTime time;
    FixtureV1Api api{time, time};
    MemoryTokenStore tokens;
    UnsentWork unsent;
    AuthController auth{api, tokens, unsent, time, time};
    AppServices services;
    std::unique_ptr<SignInScreen> screen;
};

// The switch lies at 960 pixels: 959 is still narrow and 960 is wide. The last row shrinks the
// same screen from 1280 to 700, so the brand panel must also go away again after it was shown.
TEST_F(SignInScreenTest, BrandPanelFromNineHundredSixtyPixelsOn) {
    const struct {
        int width;
        bool wide;
    } cases[] = {{959, false}, {960, true}, {1280, true}, {700, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        show(c.width, 760);
        EXPECT_EQ(screen->isWide(), c.wide);
        EXPECT_EQ(screen->brandPanel()->isVisible(), c.wide);
        EXPECT_EQ(panel()->isCompact(), !c.wide);
        // The heading belongs to the wide layout and the product name to the narrow one, so
        // exactly one of them is visible at each tested width. Both exist in either case, which
        // lets the checks after the loop read the heading's text while it is hidden.
        auto *heading = screen->findChild<QLabel *>(QStringLiteral("signin.heading"));
        auto *product = screen->findChild<QLabel *>(QStringLiteral("signin.productName"));
        EXPECT_EQ(heading->isVisible(), c.wide);
        EXPECT_EQ(product->isVisible(), !c.wide);
        if (c.wide) {
            // One pixel of difference is allowed, since an odd width cannot be split into equal
            // halves.
            EXPECT_LE(std::abs(screen->brandPanel()->width() - panel()->width()), 1);
        }
    }
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("signin.heading"))->text(),
              QStringLiteral("Welcome back"));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("signin.subheading"))->text(),
              QStringLiteral("Sign in to see your tests."));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("signin.productName"))->text(),
              QStringLiteral("Quorlan"));
    QStringList features;
    for (QLabel *line :
         screen->brandPanel()->findChildren<QLabel *>(QStringLiteral("signin.brandPanel.feature")))
        features << line->text();
    EXPECT_EQ(features, (QStringList{QStringLiteral("Live readiness and score trends"),
                                     QStringLiteral("Classroom assessments and monthly midterm "
                                                    "exams"),
                                     QStringLiteral("A real, locked-down exam environment")}));
}

TEST_F(SignInScreenTest, FormTextsAndLooks) {
    EXPECT_TRUE(login()->hasFocus()) << "the login takes the focus first";
    EXPECT_EQ(login()->placeholderText(), QStringLiteral("Email, username or phone"));
    EXPECT_EQ(login()->accessibleName(), QStringLiteral("Login"));
    EXPECT_EQ(password()->placeholderText(), QStringLiteral("Password"));
    EXPECT_EQ(password()->accessibleName(), QStringLiteral("Password"));
    EXPECT_EQ(button()->label(), QStringLiteral("Sign in"));
    EXPECT_EQ(button()->tone(), AppButtonTone::primary);
    EXPECT_EQ(button()->size(), AppButtonSize::large);
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("signin.help"))->text(),
              QStringLiteral("Forgot your password? Ask your teacher."));
    EXPECT_EQ(panel()->problemNotice(), nullptr);
    type(QString::fromLatin1(kLogin), QStringLiteral("secret"));
    save("signin_wide.png");
    show(800, 700);
    save("signin_narrow.png");
}

// A login of blanks counts as empty but a password of blanks does not: three blanks as login leave
// the button off, while three blanks as password turn it on.
TEST_F(SignInScreenTest, ButtonFollowsTheForm) {
    const struct {
        const char *login;
        const char *password;
        bool enabled;
    } cases[] = {
        {"", "", false},      {"   ", "secret", false}, {"ada", "", false},
        {"ada", "   ", true}, {" ada ", "x", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.login) + "/" + c.password);
        type(QString::fromLatin1(c.login), QString::fromLatin1(c.password));
        EXPECT_EQ(panel()->canSubmit(), c.enabled);
        EXPECT_EQ(button()->hasTapHandler(), c.enabled);
    }
}

// Enter on a short form starts nothing and moves the focus to the password, even when it is the
// login that is blank, as in the first row.
TEST_F(SignInScreenTest, EnterInTheLoginSubmitsOnlyAFullForm) {
    const struct {
        const char *login;
        const char *password;
        bool signsIn;
    } cases[] = {{"   ", "secret", false}, {"ada", "", false}, {kLogin, kPassword, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.login);
        type(QString::fromLatin1(c.login), QString::fromLatin1(c.password));
        // The row before may have left the focus in the password field, so it is put back for the
        // key press.
        login()->setFocus();
        QTest::keyClick(login(), Qt::Key_Return);
        EXPECT_EQ(auth.status() == AuthStatus::signingIn, c.signsIn);
        if (!c.signsIn) {
            EXPECT_TRUE(password()->hasFocus());
        }
    }
    answer();
    EXPECT_EQ(auth.status(), AuthStatus::signedIn);
    // One call in total shows that the two short rows sent nothing.
    EXPECT_EQ(loginCalls(), 1);
}

// A refusal clears the password and focuses it but keeps the login, so the second try needs just
// the password. The first half also pins the busy state between the click and the answer.
TEST_F(SignInScreenTest, WrongPasswordThenTheRightOne) {
    // The built-in backend refuses this one password.
    type(QString::fromLatin1(kLogin), QStringLiteral("mauve"));
    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_EQ(auth.status(), AuthStatus::signingIn);
    EXPECT_TRUE(button()->isBusy());
    EXPECT_EQ(button()->shownLabel(), QStringLiteral("Signing in…"));
    // Both fields are still filled here; it is the sign-in under way that blocks a second submit.
    EXPECT_FALSE(panel()->canSubmit());
    answer();

    ASSERT_EQ(auth.status(), AuthStatus::signedOut);
    SignInProblemNotice *notice = panel()->problemNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->tone(), NoticeTone::danger);
    EXPECT_EQ(notice->titleLabel()->text(), QStringLiteral("Couldn't sign you in"));
    EXPECT_EQ(notice->messageLabel()->text(),
              QStringLiteral("That login or password is not right."));
    EXPECT_FALSE(notice->offersRetry());
    EXPECT_TRUE(password()->text().isEmpty());
    EXPECT_TRUE(password()->hasFocus());
    EXPECT_EQ(login()->text(), QString::fromLatin1(kLogin));
    EXPECT_FALSE(button()->isBusy());
    save("signin_problem.png");

    password()->setText(QString::fromLatin1(kPassword));
    QTest::keyClick(password(), Qt::Key_Return);
    EXPECT_EQ(auth.status(), AuthStatus::signingIn);
    EXPECT_EQ(panel()->problemNotice(), nullptr) << "the problem goes when signing in starts";
    answer();
    EXPECT_EQ(auth.status(), AuthStatus::signedIn);
    EXPECT_EQ(loginCalls(), 2);
}

// Losing the connection says nothing about the password, so it stays in the field, unlike after a
// refusal. Try again then sends the same form without retyping.
TEST_F(SignInScreenTest, OfflineKeepsThePasswordAndTryAgainResends) {
    // The queued failure meets the next call alone: the first login fails with it, and the retry
    // gets the backend's normal answer.
    api.queueFailure(NetworkError(NetworkError::kNoConnection));
    type(QString::fromLatin1(kLogin), QString::fromLatin1(kPassword));
    QTest::mouseClick(button(), Qt::LeftButton);
    answer();
    SignInProblemNotice *notice = panel()->problemNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->tone(), NoticeTone::offline);
    EXPECT_EQ(notice->titleLabel()->text(), QStringLiteral("You're offline"));
    EXPECT_EQ(notice->messageLabel()->text(),
              QStringLiteral("No connection to Quorlan. Check your internet, then press Try "
                             "again."));
    ASSERT_TRUE(notice->offersRetry());
    EXPECT_EQ(notice->actionButton()->label(), QStringLiteral("Try again"));
    EXPECT_EQ(password()->text(), QString::fromLatin1(kPassword));
    show(800, 760);
    save("signin_offline_narrow.png");

    // The notice stays when the form gets too short but loses its retry, and gets it back when the
    // password is filled in again. The notice is fetched anew after each change, so no pointer to
    // a replaced widget is used.
    password()->clear();
    ASSERT_NE(panel()->problemNotice(), nullptr);
    EXPECT_FALSE(panel()->problemNotice()->offersRetry()) << "no retry while the form is short";
    password()->setText(QString::fromLatin1(kPassword));
    ASSERT_TRUE(panel()->problemNotice()->offersRetry());

    QTest::mouseClick(panel()->problemNotice()->actionButton(), Qt::LeftButton);
    EXPECT_EQ(auth.status(), AuthStatus::signingIn);
    answer();
    EXPECT_EQ(auth.status(), AuthStatus::signedIn);
    EXPECT_EQ(loginCalls(), 2);
}

// The reason for an ended session lives in the controller and not in the screen: the first screen
// is destroyed before the session ends, and a second one built on the same services still shows
// the notice.
TEST_F(SignInScreenTest, AnEndedSessionGreetsTheStudentOnTheNextSignInScreen) {
    type(QString::fromLatin1(kLogin), QString::fromLatin1(kPassword));
    QTest::mouseClick(button(), Qt::LeftButton);
    answer();
    ASSERT_EQ(auth.status(), AuthStatus::signedIn);
    screen.reset(); // the root shows home now

    // The 401 is queued for the call that recover() makes, which ends the session instead of
    // renewing it.
    api.queueFailure(ApiError(401, {}));
    auto recovered = test::observe(auth.recover(*auth.accessToken()));
    answer();
    ASSERT_TRUE(recovered->isSettled());
    ASSERT_EQ(auth.status(), AuthStatus::signedOut);

    screen = std::make_unique<SignInScreen>(services);
    show(1280, 800);
    SignInProblemNotice *notice = panel()->problemNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->tone(), NoticeTone::info);
    EXPECT_EQ(notice->titleLabel()->text(), QStringLiteral("Please sign in again"));
    EXPECT_EQ(notice->messageLabel()->text(),
              QStringLiteral("Your session ended. Please sign in again."));
    EXPECT_FALSE(notice->offersRetry());
    EXPECT_TRUE(login()->text().isEmpty()) << "nothing of the form is kept";
}

TEST_F(SignInScreenTest, EyeShowsAndHidesThePassword) {
    PasswordToggle *toggle = panel()->passwordToggle();
    EXPECT_TRUE(panel()->isObscured());
    EXPECT_EQ(password()->echoMode(), QLineEdit::Password);
    // Asks the style for the character that masks the password, given as a Unicode code point;
    // U+2022 is the bullet.
    EXPECT_EQ(
        password()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password()),
        0x2022);
    EXPECT_EQ(toggle->semanticLabel(), QStringLiteral("Show password"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(panel()->isObscured());
    EXPECT_EQ(password()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(toggle->semanticLabel(), QStringLiteral("Hide password"));
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Hide password"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(password()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(toggle->semanticLabel(), QStringLiteral("Show password"));
}

// The look depends on the kind of problem alone, so no controller or screen is needed. Invalid
// credentials and a server problem share a title and differ in tone, danger against warning.
TEST(SignInProblemLookTest, ToneAndTitleByKind) {
    const struct {
        AuthProblemKind kind;
        NoticeTone tone;
        const char *title;
    } cases[] = {
        {AuthProblemKind::invalidCredentials, NoticeTone::danger, "Couldn't sign you in"},
        {AuthProblemKind::passwordNotSet, NoticeTone::info, "Set your password first"},
        {AuthProblemKind::refused, NoticeTone::danger, "This account can't sign in here"},
        {AuthProblemKind::tooManyAttempts, NoticeTone::warning, "Too many tries"},
        {AuthProblemKind::offline, NoticeTone::offline, "You're offline"},
        {AuthProblemKind::server, NoticeTone::warning, "Couldn't sign you in"},
        {AuthProblemKind::sessionEnded, NoticeTone::info, "Please sign in again"},
        {AuthProblemKind::updateRequired, NoticeTone::warning, "Update required"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const SignInProblemLook look = SignInProblemLook::of(c.kind);
        EXPECT_EQ(look.tone, c.tone);
        EXPECT_EQ(look.title, QString::fromLatin1(c.title));
    }
}

} // namespace
} // namespace quorlan
