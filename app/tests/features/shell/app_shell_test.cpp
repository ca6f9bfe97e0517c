/*
 * Drives the application frame inside a real navigator and checks what a student would see and do:
 * layout at different widths, title, badge and greeting, the account menu, section choice and
 * sign-out. The fixture's routes build the frames and keep pointers to them, so a test reads the
 * widgets of a frame straight after the navigator has built it. Sign-in and home data come from
 * the harness and are answered by hand, which lets a test look at the frame before and after a
 * reply. Whatever finishes through the event loop has to be drained before it is checked.
 */
#include "features/shell/account_menu.h"
#include "features/shell/account_menu_button.h"
#include "features/shell/app_shell.h"
#include "features/shell/shell_back_link.h"
#include "features/shell/shell_nav_entry.h"
#include "features/shell/shell_page.h"
#include "features/shell/shell_sidebar.h"
#include "features/shell/shell_top_bar.h"
#include "features/shell/shell_watermark.h"
#include "shell_harness.h"
#include "test_output.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_card.h"
#include "uikit/controls/app_dialog_route.h"
#include "uikit/controls/page_heading.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

using test::availableMidterm;
using test::homeReply;
using test::scheduledMidterm;

// A page body that looks like a section: a heading and a few cards.
ShellPage *samplePage() {
    std::vector<QWidget *> children;
    children.push_back(new PageHeading(QStringLiteral("PRACTICE"), QStringLiteral("Past papers"),
                                       PageHeading::Look{}));
    // The titles hold a middle dot outside ASCII, so they are decoded with fromUtf8 below;
    // fromLatin1 would turn each dot into two characters.
    for (const char *title : {"October 2024 · Math", "June 2024 · Reading and Writing"}) {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addWidget(new StyledLabel(QString::fromUtf8(title), AppText::cardTitle()));
        column->addWidget(
            new StyledLabel(QStringLiteral("98 questions · 2 h 14 min"), AppText::bodyMuted()));
        children.push_back(new AppCard(content, QMargins(20, 16, 20, 16), 14));
    }
    return new ShellPage(std::move(children), 960, QMargins(32, 24, 32, 32));
}

// The harness is a base class, so its controllers and navigator exist before this constructor
// registers routes on them, and they outlive the frame pointers kept here.
class AppShellTest : public ::testing::Test, public test::ShellHarness {
protected:
    // Both routes are registered before resetTo, which needs "home" to build the first frame. Each
    // test therefore starts with a visible wide frame and nobody signed in.
    AppShellTest() {
        // The builder stores the frame each time it runs, so after another resetTo the pointer
        // names the new frame and no longer the old one.
        navigator.addRoute(QStringLiteral("home"), [this](const QVariant &) {
            frame = new AppShell(services, ShellSection::pastPapers, std::nullopt, samplePage());
            return frame;
        });
        // This frame has the same section as the home frame but passes its own title; the home
        // frame passes none and shows the section's label instead.
        navigator.addRoute(QStringLiteral("result"), [this](const QVariant &) {
            resultFrame = new AppShell(services, ShellSection::pastPapers,
                                       QStringLiteral("Your result"), new QWidget);
            return resultFrame;
        });
        navigator.resetTo(QStringLiteral("home"));
        show(1280, 800);
    }

    // May be called again in the middle of a test to change the size of the same frame. Draining
    // lets the resulting layout work finish, so widths and visibility can be read right
    // afterwards.
    void show(int width, int height) {
        navigator.resize(width, height);
        navigator.show();
        qn::test::drainEvents();
    }

    // Grabs the whole navigator, so a menu or dialog shown inside it is in the picture too. The
    // image is for looking at; no expectation compares it.
    void save(const char *name) {
        navigator.grab().save(qn::test::testOutputPath(QString::fromLatin1(name)));
    }

    AppShell *frame = nullptr;
    // Stays null until a test pushes "result".
    AppShell *resultFrame = nullptr;
};

TEST_F(AppShellTest, CompactBelowAThousandPixelsWideFromThereOn) {
    // 999 and 1000 sit on either side of the switch. The order matters as well: one frame goes
    // from 1280 to compact, back to wide, stays wide, and ends compact at 720, so the switch is
    // tried in both directions.
    const struct {
        int width;
        bool compact;
        int sidebarWidth;
    } cases[] = {{999, true, 72}, {1000, false, 272}, {1280, false, 272}, {720, true, 72}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        show(c.width, 720);
        EXPECT_EQ(frame->isCompact(), c.compact);
        ShellSidebar *sidebar = frame->sidebar();
        EXPECT_EQ(sidebar->width(), c.sidebarWidth);
        EXPECT_EQ(
            sidebar->findChild<QLabel *>(QStringLiteral("shell.sidebar.productName"))->isVisible(),
            !c.compact);
        // With the text hidden, the tooltip is what names an icon, so it is expected in compact
        // form and must be empty again when wide. The semantic label must not change with the
        // width.
        for (ShellSection section : kShellSections) {
            ShellNavEntry *entry = sidebar->entry(section);
            EXPECT_EQ(entry->toolTip(), c.compact ? shellSectionLabel(section) : QString());
            EXPECT_EQ(entry->semanticLabel(), shellSectionLabel(section));
        }
        EXPECT_EQ(sidebar->signOutEntry()->toolTip(),
                  c.compact ? QStringLiteral("Sign out") : QString());
    }
}

TEST_F(AppShellTest, FrameShowsTitleBadgeGreetingAndAccount) {
    EXPECT_EQ(frame->topBar()->titleLabel()->text(), QStringLiteral("Past papers"));
    EXPECT_FALSE(frame->topBar()->accountButton()->isVisible()) << "no name yet";
    EXPECT_FALSE(frame->topBar()->greetingLabel()->isVisible());
    EXPECT_TRUE(frame->sidebar()->entry(ShellSection::pastPapers)->isSelected());

    // This signs in through the auth controller only. The home reply, which carries the student's
    // name, is given separately below.
    signIn();
    // The built-in backend's session carries no display name: still no name.
    EXPECT_FALSE(frame->topBar()->accountButton()->isVisible());

    // Two of the three midterms are open, so the badge must read 2; the scheduled one is not
    // counted.
    answerHome(homeReply("Kamila", "Testova",
                         {availableMidterm(1), scheduledMidterm(2), availableMidterm(3)}));
    // The pointer is used again after the second reply, so a reply must update this entry in place
    // and not replace it.
    ShellNavEntry *midterms = frame->sidebar()->entry(ShellSection::midterms);
    EXPECT_EQ(midterms->badgeCount(), 2);
    EXPECT_EQ(midterms->semanticLabel(), QStringLiteral("Midterms, 2 available now"));
    EXPECT_EQ(frame->topBar()->greetingLabel()->text(), QStringLiteral("Welcome back, Kamila"));
    EXPECT_TRUE(frame->topBar()->greetingLabel()->isVisible());
    AccountMenuButton *account = frame->topBar()->accountButton();
    EXPECT_TRUE(account->isVisible());
    EXPECT_EQ(account->fullName(), QStringLiteral("Kamila Testova"));
    EXPECT_EQ(account->initials(), QStringLiteral("KT"));
    EXPECT_EQ(account->semanticLabel(), QStringLiteral("Your account"));
    save("shell_wide.png");

    // The new reply replaces the earlier one: with only a scheduled midterm left the count drops
    // from 2 to 0, and the label loses its "available now" part.
    answerHome(homeReply("Kamila", "Testova", {scheduledMidterm(2)}));
    EXPECT_EQ(midterms->badgeCount(), 0);
    EXPECT_EQ(midterms->semanticLabel(), QStringLiteral("Midterms"));

    frame->setSection(ShellSection::settings);
    EXPECT_EQ(frame->topBar()->titleLabel()->text(), QStringLiteral("Settings"));
    EXPECT_TRUE(frame->sidebar()->entry(ShellSection::settings)->isSelected());
    EXPECT_FALSE(frame->sidebar()->entry(ShellSection::pastPapers)->isSelected());
    // A title set by hand replaces the section's label without a change of section.
    frame->setTitle(QStringLiteral("Your settings"));
    EXPECT_EQ(frame->topBar()->titleLabel()->text(), QStringLiteral("Your settings"));
}

TEST_F(AppShellTest, CompactFrameKeepsIconsAndTheWatermarkFollowsTheWindow) {
    signIn();
    answerHome(homeReply("Kamila", "Testova", {availableMidterm(1)}));
    show(999, 700);
    EXPECT_TRUE(frame->isCompact());
    ShellWatermark *mark = frame->watermark();
    // The mark must let clicks through to the widgets it shares the window with.
    EXPECT_TRUE(mark->testAttribute(Qt::WA_TransparentForMouseEvents));
    // At 999 the width is 55 percent, or 549.45. At 1280 the same share would be 704, but 560 is
    // expected, so the mark stops growing on wide windows.
    EXPECT_DOUBLE_EQ(mark->markRect(999).width(), 999 * 0.55);
    EXPECT_DOUBLE_EQ(mark->markRect(1280).width(), 560);
    // QRect::bottomRight names the last pixel inside, while QRectF gives the true edge. A QRect
    // starting at 0 and 999 wide ends at 998, a QRectF at 999, hence the added point of one by
    // one.
    EXPECT_EQ(mark->markRect(999).bottomRight(),
              QPointF(mark->rect().bottomRight()) + QPointF(1, 1));
    save("shell_compact.png");
}

TEST_F(AppShellTest, AccountMenuOpensFocusesSignOutAndClosesOnEscapeOrOutside) {
    signIn();
    answerHome(homeReply("Kamila", "Testova"));
    AccountMenuButton *account = frame->topBar()->accountButton();
    QTest::mouseClick(account, Qt::LeftButton);
    ASSERT_TRUE(account->isMenuOpen());
    AccountMenu *menu = account->menu();
    EXPECT_EQ(menu->width(), 224);
    EXPECT_EQ(menu->accessibleName(), QStringLiteral("Account menu"));
    EXPECT_EQ(menu->nameLabel()->text(), QStringLiteral("Kamila Testova"));
    // The corner is converted to window coordinates because the menu's geometry is compared in
    // those, not in the button's own.
    const QPoint buttonCorner = account->mapTo(account->window(), account->rect().bottomRight());
    EXPECT_EQ(menu->geometry().right(), buttonCorner.x());
    // The corner is the last pixel row of the button, so 1 steps just below it and 8 is the gap. A
    // button ending at row 55 puts the menu's top at 64.
    EXPECT_EQ(menu->geometry().top(), buttonCorner.y() + 1 + 8);
    // Focus may arrive only after events have run, so it is waited for. The Escape key below is
    // sent to this entry because it then holds the focus.
    ASSERT_TRUE(qn::test::drainUntil([&] { return menu->signOutEntry()->hasFocus(); }));
    save("shell_account_menu.png");

    QTest::keyClick(menu->signOutEntry(), Qt::Key_Escape);
    EXPECT_FALSE(account->isMenuOpen());
    EXPECT_TRUE(account->hasFocus());

    QTest::mouseClick(account, Qt::LeftButton);
    ASSERT_TRUE(account->isMenuOpen());
    // The button lies outside the menu. If the press closed the menu as an outside press and the
    // click then opened it again, the next check would fail.
    QTest::mouseClick(account, Qt::LeftButton);
    EXPECT_FALSE(account->isMenuOpen()) << "the button closes what it opened";

    QTest::mouseClick(account, Qt::LeftButton);
    ASSERT_TRUE(account->isMenuOpen());
    QTest::mouseClick(frame->topBar()->titleLabel(), Qt::LeftButton);
    EXPECT_FALSE(account->isMenuOpen()) << "a press outside closes it";
    // The menu pointer dates from the first opening, so the menu object has to survive being
    // closed.
    EXPECT_FALSE(menu->signOutEntry()->hasFocus());
}

TEST_F(AppShellTest, ChoosingASectionClosesResultPagesAndSelectsIt) {
    navigator.push(QStringLiteral("result"));
    qn::test::drainEvents();
    ASSERT_EQ(navigator.depth(), 2);
    EXPECT_EQ(resultFrame->topBar()->titleLabel()->text(), QStringLiteral("Your result"));
    // Choosing a section on the upper page must both take that page off and record the choice. The
    // depth is checked without draining, so the page has to leave the stack during the click
    // itself.
    QTest::mouseClick(resultFrame->sidebar()->entry(ShellSection::midterms), Qt::LeftButton);
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(shell.section(), ShellSection::midterms);
    EXPECT_TRUE(shell.userChose());
    // Lets the work left over from closing the page run before the fixture is torn down.
    qn::test::drainEvents();
}

TEST_F(AppShellTest, BackLinkRunsItsActionFromPointerAndKeyboard) {
    int runs = 0;
    // The link stands alone, without a frame or navigator. It is declared after the counter its
    // action captures by reference, so the counter outlives it.
    ShellBackLink link(
        QStringLiteral("Back to past papers"), [&] { ++runs; }, 14);
    link.show();
    EXPECT_DOUBLE_EQ(link.iconSize(), 16);
    // Strong focus accepts both Tab and a click, which the keyboard half of this test depends on.
    EXPECT_EQ(link.focusPolicy(), Qt::StrongFocus);
    QTest::mouseClick(&link, Qt::LeftButton);
    link.setFocus();
    QTest::keyClick(&link, Qt::Key_Return);
    // One run comes from the click and one from Return; a key press that fired twice would give 3.
    EXPECT_EQ(runs, 2);
}

// Sign-out with unsent work: the dialog's texts, and its two answers.
class SignOutTest : public AppShellTest {
protected:
    // The base constructor has already shown the home frame, so the sign-in and the reply reach a
    // live frame. The name in the reply is what makes the account button visible for the menu
    // test.
    SignOutTest() {
        signIn();
        answerHome(homeReply("Kamila", "Testova"));
    }

    // Unsent work is counted by coroutines, so the dialog may appear only after events have run.
    // Returns null when none turns up, which callers must check before using the route.
    AppDialogRoute *pressSignOut() {
        QTest::mouseClick(frame->sidebar()->signOutEntry(), Qt::LeftButton);
        qn::test::drainUntil([&] { return navigator.findChild<AppDialogRoute *>() != nullptr; });
        return navigator.findChild<AppDialogRoute *>();
    }
};

// No counter is registered, so nothing is unsent and the sign-out goes ahead without a question.
TEST_F(SignOutTest, NothingUnsentSignsOutAtOnce) {
    QTest::mouseClick(frame->sidebar()->signOutEntry(), Qt::LeftButton);
    ASSERT_TRUE(qn::test::drainUntil([&] { return auth.status() == AuthStatus::signedOut; }));
    EXPECT_EQ(navigator.findChild<AppDialogRoute *>(), nullptr);
}

TEST_F(SignOutTest, UnsentWorkAsksAndStaySignedInKeepsEverything) {
    unsent.registerCounter("exam outbox", []() -> QCoro::Task<std::int64_t> { co_return 2; });
    AppDialogRoute *route = pressSignOut();
    ASSERT_NE(route, nullptr);
    // The title is read through its "text" property, so the test does not depend on which widget
    // class draws it.
    auto *title = route->findChild<QWidget *>(QStringLiteral("kit.modal.title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(),
              QStringLiteral("Some answers haven't been sent yet"));
    // With a count of 2 the text must use the plural, "2 items are"; the next test covers the
    // singular.
    EXPECT_EQ(route->findChild<QLabel *>(QStringLiteral("kit.dialog.body"))->text(),
              QStringLiteral("2 items are saved on this computer, but Quorlan hasn't received them "
                             "yet. Connect to the internet and keep the app open until they are "
                             "sent. Signing out now would leave them on this computer, where they "
                             "can no longer be sent."));
    auto *keep = route->findChild<AppButton *>(QStringLiteral("shell.unsentDialog.keep"));
    auto *danger = route->findChild<AppButton *>(QStringLiteral("shell.unsentDialog.danger"));
    ASSERT_NE(keep, nullptr);
    ASSERT_NE(danger, nullptr);
    EXPECT_EQ(keep->label(), QStringLiteral("Stay signed in"));
    EXPECT_EQ(keep->tone(), AppButtonTone::primary);
    EXPECT_EQ(danger->label(), QStringLiteral("Sign out anyway"));
    EXPECT_EQ(danger->tone(), AppButtonTone::dangerOutline);
    save("shell_sign_out_dialog.png");

    QTest::mouseClick(keep, Qt::LeftButton);
    // The dialog is a route above "home", so a depth of 1 means it has closed. The route pointer
    // must not be used from here on.
    ASSERT_TRUE(qn::test::drainUntil([&] { return navigator.depth() == 1; }));
    // Gives a sign-out wrongly started by this button time to finish, so that the checks below
    // would notice it.
    qn::test::drainEvents();
    EXPECT_EQ(auth.status(), AuthStatus::signedIn);
    EXPECT_TRUE(auth.session().has_value());
}

TEST_F(SignOutTest, SignOutAnywayForcesTheSignOut) {
    unsent.registerCounter("exam outbox", []() -> QCoro::Task<std::int64_t> { co_return 1; });
    AppDialogRoute *route = pressSignOut();
    ASSERT_NE(route, nullptr);
    // Only the opening words are compared, as they are what a count of 1 changes.
    EXPECT_TRUE(route->findChild<QLabel *>(QStringLiteral("kit.dialog.body"))
                    ->text()
                    .startsWith(QStringLiteral("1 item is saved")));
    QTest::mouseClick(route->findChild<AppButton *>(QStringLiteral("shell.unsentDialog.danger")),
                      Qt::LeftButton);
    ASSERT_TRUE(qn::test::drainUntil([&] { return auth.status() == AuthStatus::signedOut; }));
}

TEST_F(SignOutTest, AccountMenuSignOutClosesTheMenuFirst) {
    AccountMenuButton *account = frame->topBar()->accountButton();
    QTest::mouseClick(account, Qt::LeftButton);
    ASSERT_TRUE(account->isMenuOpen());
    QTest::mouseClick(account->menu()->signOutEntry(), Qt::LeftButton);
    // Checked before draining: the menu must close during the click, while the sign-out itself may
    // finish later.
    EXPECT_FALSE(account->isMenuOpen());
    ASSERT_TRUE(qn::test::drainUntil([&] { return auth.status() == AuthStatus::signedOut; }));
}

TEST_F(SignOutTest, AFrameGoneBeforeTheAnswerShowsNoDialog) {
    // Holds the count back until the test settles it. The pointer is shared because the counter
    // and the test both need the completion.
    auto counted = std::make_shared<Completion<std::int64_t>>();
    // The captures of a coroutine lambda live in the lambda object and not in the coroutine, so
    // that object must still exist when the wait below ends.
    unsent.registerCounter("exam outbox", [counted]() -> QCoro::Task<std::int64_t> {
        co_await *counted;
        co_return counted->outcome().get();
    });
    QTest::mouseClick(frame->sidebar()->signOutEntry(), Qt::LeftButton);
    navigator.resetTo(QStringLiteral("home")); // the old frame leaves the screen at once
    // Lets the old frame's removal finish while the count is still open, so the answer arrives
    // after the frame has gone.
    qn::test::drainEvents();
    Outcome<std::int64_t> two;
    two.setValue(2);
    // A count of 2 would open the dialog if the frame were still there. Without it there must be
    // neither a question nor a sign-out.
    counted->settle(std::move(two));
    qn::test::drainEvents();
    EXPECT_EQ(navigator.findChild<AppDialogRoute *>(), nullptr);
    EXPECT_EQ(auth.status(), AuthStatus::signedIn);
}

} // namespace
} // namespace quorlan
