// The welcome and status screens: their texts as data, the runner's fill
// rules, the Start and Back to Home controls, and a picture of each screen.
#include "app_look.h"
#include "exam/runner/runner_icons_view.h"
#include "exam/runner/runner_status_home_button.h"
#include "exam/runner/runner_status_screen.h"
#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_style_spinner.h"
#include "exam/runner/runner_welcome_screen.h"
#include "exam/runner/runner_welcome_start_button.h"
#include "runner_session_double.h"
#include "test_output.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace quorlan::sitting {
namespace {

using namespace std::chrono_literals;

// Shared by two rows below: submitting while offline and waiting offline show the same title, and
// differ in body, mark and key.
const QString kSavedHere =
    QStringLiteral("Saved on this computer — will send when you’re back online");

// One screen's content beside the values expected of it. An empty optional means that the screen
// has no such text at all, which is different from an empty string.
struct ContentRow {
    const char *label;
    StatusScreenContent content;
    std::optional<QString> title;
    QString body;
    std::optional<QString> extra;
    bool busy;
    // Compared only when busy is set, since it colours the spinner; rows without a spinner put 0
    // here.
    QRgb accent;
    // Compared by address, so it has to point at the very glyph object the content uses; null
    // stands for no glyph.
    const LucideGlyph *glyph;
    QString key;
};

// Checks the content functions as plain data, without building a widget. In these rows a screen
// has either a spinner or a glyph: busy goes with a null glyph, and the cloud glyph with busy off.
TEST(RunnerStatusTest, EachScreenHasItsTextsMarkAndKey) {
    // The two flags of the transition rows are announced, then online. Online matters only for an
    // announced transition, where it picks one of two extra lines; the unannounced row is offline
    // too and yet has no extra line.
    const std::vector<ContentRow> rows = {
        {"loading", loadingScreenContent(QStringLiteral("Loading exam…")), std::nullopt,
         QStringLiteral("Loading exam…"), std::nullopt, true, 0xFF155DFC, nullptr, QString()},
        {"loading with a key",
         loadingScreenContent(QStringLiteral("Saving your progress…"), QStringLiteral("saving")),
         std::nullopt, QStringLiteral("Saving your progress…"), std::nullopt, true, 0xFF155DFC,
         nullptr, QStringLiteral("saving")},
        {"transition announced, online",
         moduleTransitionScreenContent(2, QStringLiteral("Section 1, Module 2"), true, true),
         QStringLiteral("Continuing to Module 2"), QStringLiteral("Section 1, Module 2"),
         QStringLiteral("Your answers are saved. Module 2 opens as soon as it arrives."), true,
         0xFF155DFC, nullptr, QStringLiteral("transition")},
        {"transition announced, offline",
         moduleTransitionScreenContent(2, QStringLiteral("Body"), true, false),
         QStringLiteral("Continuing to Module 2"), QStringLiteral("Body"),
         QStringLiteral("Your answers are saved on this computer. Module 2 opens as soon as "
                        "you’re back online."),
         true, 0xFF155DFC, nullptr, QStringLiteral("transition")},
        {"transition not announced",
         moduleTransitionScreenContent(3, QStringLiteral("Body"), false, false),
         QStringLiteral("Continuing to Module 3"), QStringLiteral("Body"), std::nullopt, true,
         0xFF155DFC, nullptr, QStringLiteral("transition")},
        {"submitting online", submittingScreenContent(true), QStringLiteral("Submitting…"),
         QStringLiteral("This only takes a moment."), std::nullopt, true, 0xFF009966, nullptr,
         QStringLiteral("submitting")},
        {"submitting offline", submittingScreenContent(false), kSavedHere,
         QStringLiteral("You can keep this window open — it sends by itself as soon as the "
                        "connection is back."),
         std::nullopt, false, 0, &lucide::kCloudOff, QStringLiteral("submitting.offline")},
        {"offline waiting", offlineWaitingScreenContent(), kSavedHere,
         QStringLiteral("Reconnecting — keep this window open. You’ll continue as soon as the "
                        "connection is back."),
         std::nullopt, true, 0xFF155DFC, nullptr, QStringLiteral("offlineWaiting")},
        {"saved offline exit", savedOfflineExitScreenContent(),
         QStringLiteral("Your answers are saved on this computer"),
         QStringLiteral("You’re offline, so the module timer keeps running while you’re away. "
                        "Your answers will be sent as soon as you’re back online."),
         std::nullopt, false, 0, &lucide::kCloudOff, QStringLiteral("savedOfflineExit")},
    };
    for (const ContentRow &row : rows) {
        // Names the row in any failure message, as the checks below share the same lines for every
        // row.
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.content.title, row.title);
        EXPECT_EQ(row.content.body, row.body);
        EXPECT_EQ(row.content.extra, row.extra);
        EXPECT_EQ(row.content.busy, row.busy);
        if (row.busy) {
            EXPECT_EQ(row.content.accent, row.accent);
        }
        EXPECT_EQ(row.content.glyph, row.glyph);
        EXPECT_EQ(row.content.key, row.key);
    }
}

// Covers the overload that reads a session: it has to find the module number, the section and the
// subject by itself before it can build the same content as the rows above.
TEST(RunnerStatusTest, TransitionTakesItsModuleFromTheRecordOrTheNextOne) {
    test::RunnerSessionDouble session;
    // The subject code decides two parts of the body: MATH gives both "Section 2" and the name
    // "Math".
    session.info = TestInfo{.subject = "MATH"};
    session.transitionValue = ModuleTransition{.fromModule = 1, .toModule = 2};
    // Offline together with a transition record selects the extra line that speaks of being back
    // online.
    session.online = false;
    StatusScreenContent content = moduleTransitionScreenContent(session);
    EXPECT_EQ(content.title, QStringLiteral("Continuing to Module 2"));
    EXPECT_EQ(content.body, QStringLiteral("Section 2, Module 2: Math"));
    EXPECT_TRUE(content.extra->contains(QStringLiteral("back online")));

    // Without a record: the module after the current one, and no extra line.
    session.transitionValue.reset();
    // Module 12 is second in the list of three, so the next one is number 3. The session is still
    // offline, which shows that the missing record alone removes the extra line.
    session.ids = {11, 12, 13};
    session.current = 12;
    content = moduleTransitionScreenContent(session);
    EXPECT_EQ(content.title, QStringLiteral("Continuing to Module 3"));
    EXPECT_EQ(content.body, QStringLiteral("Section 2, Module 3: Math"));
    EXPECT_EQ(content.extra, std::nullopt);
}

// Goes one step further than the content rows: it builds the widgets and looks them up by type and
// object name, so those names are part of what the screen must keep.
TEST(RunnerStatusTest, StatusScreenShowsSpinnerOrGlyphAndItsKeyedTexts) {
    StatusScreen busy(submittingScreenContent(true));
    // The content's key becomes the object name of the whole screen, which is how a test or
    // another widget can tell the screens apart.
    EXPECT_EQ(busy.objectName(), QStringLiteral("submitting"));
    const auto spinners = busy.findChildren<BorderSpinner *>();
    ASSERT_EQ(spinners.size(), 1);
    // The accent given in the content has to reach the arc of the spinner; 0xFF009966 is the one
    // for submitting, while the loading and transition rows use 0xFF155DFC.
    EXPECT_EQ(spinners.front()->style().arc, 0xFF009966u);
    EXPECT_EQ(spinners.front()->style().size, 40);
    EXPECT_TRUE(busy.findChildren<LucideIcon *>().isEmpty());
    EXPECT_EQ(busy.findChild<QLabel *>(QStringLiteral("status.title"))->text(),
              QStringLiteral("Submitting…"));
    // A text that the content lacks gets no label, rather than an empty one that would still take
    // up room in the layout.
    EXPECT_EQ(busy.findChild<QLabel *>(QStringLiteral("status.extra")), nullptr);

    StatusScreen offline(submittingScreenContent(false));
    EXPECT_TRUE(offline.findChildren<BorderSpinner *>().isEmpty());
    const auto icons = offline.findChildren<LucideIcon *>();
    ASSERT_EQ(icons.size(), 1);
    // Going offline swaps the spinner for a single icon. Its colour does not come from the
    // content, whose accent is left out for screens that are not busy.
    EXPECT_EQ(icons.front()->glyph().name, "cloud-off");
    EXPECT_EQ(icons.front()->colour(), 0xFF62748Eu);

    // Loading has a body but no title, the opposite gap to the missing extra line above.
    StatusScreen loading(loadingScreenContent(QStringLiteral("Loading exam…")));
    EXPECT_EQ(loading.findChild<QLabel *>(QStringLiteral("status.title")), nullptr);
    EXPECT_EQ(loading.findChild<QLabel *>(QStringLiteral("status.body"))->text(),
              QStringLiteral("Loading exam…"));
}

// Unlike Start on the welcome screen while starting, this button does not lock itself after a
// press, so whoever supplies the callback has to cope with being called again.
TEST(RunnerStatusTest, BackToHomeIsTheOnlyControlAndCallsEveryTime) {
    int continued = 0;
    // The factory hands back a raw pointer, and the unique_ptr takes ownership. The counter is
    // declared first, so it outlives the screen whose callback refers to it.
    std::unique_ptr<StatusScreen> screen(makeSavedOfflineExitScreen([&] { ++continued; }));
    // Searching for the base type finds every tappable control, of whatever kind, so adding a
    // second one to this screen breaks the size check.
    const auto controls = screen->findChildren<RunnerPressable *>();
    ASSERT_EQ(controls.size(), 1);
    auto *home = qobject_cast<StatusHomeButton *>(controls.front());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->objectName(), QStringLiteral("savedOfflineExit.continue"));
    EXPECT_EQ(home->label(), QStringLiteral("Back to Home"));
    screen->resize(800, 600);
    screen->show();
    QTest::mouseClick(home, Qt::LeftButton);
    home->setFocus();
    QTest::keyClick(home, Qt::Key_Return);
    // One call from the mouse click and one from the Return key.
    EXPECT_EQ(continued, 2);
}

// A time left, the whole minutes it rounds to and the text shown for them.
struct MinutesRow {
    std::chrono::seconds remaining;
    long minutes;
    QString value;
};

// Halves round up: 29 s gives 0 and 30 s gives 1, while 89 s is still 1 and 90 s is 2. A result of
// 0 is shown as a dash, so 29 s left looks the same as no time at all.
TEST(RunnerWelcomeTest, MinutesRoundToTheNearestWholeMinute) {
    const std::vector<MinutesRow> rows = {
        {32min, 32, QStringLiteral("32 min")}, {29s, 0, QStringLiteral("—")},
        {30s, 1, QStringLiteral("1 min")},     {89s, 1, QStringLiteral("1 min")},
        {90s, 2, QStringLiteral("2 min")},     {0s, 0, QStringLiteral("—")},
    };
    for (const MinutesRow &row : rows) {
        SCOPED_TRACE(row.remaining.count());
        EXPECT_EQ(welcomeMinutes(row.remaining), row.minutes);
        // Chains the two functions as the screen's text needs them: the number comes first, and
        // the dash is chosen from the rounded minutes, not from the seconds.
        EXPECT_EQ(welcomeMinutesValue(welcomeMinutes(row.remaining)), row.value);
    }
    // An unknown count and a count of zero both show the dash.
    EXPECT_EQ(welcomeQuestionsValue(std::nullopt), QStringLiteral("—"));
    EXPECT_EQ(welcomeQuestionsValue(0), QStringLiteral("—"));
    EXPECT_EQ(welcomeQuestionsValue(27), QStringLiteral("27"));
}

// Checks the step between session and screen: welcomeInputsFor reads kind, test info, modules,
// questions and remaining time, and turns them into the labels and numbers that the screen shows.
TEST(RunnerWelcomeTest, RunnerFillsTheInputsFromTheSession) {
    // No test info is set, so the Reading and Writing texts below are what the runner falls back
    // on. Module 1 comes from id 11 being first in the list.
    test::RunnerSessionDouble session;
    session.setRemaining(32min);
    WelcomeInputs inputs = welcomeInputsFor(session, false, false, [] {});
    EXPECT_EQ(inputs.title, QStringLiteral("Section 1, Module 1: Reading and Writing"));
    EXPECT_EQ(inputs.subjectLabel, QStringLiteral("Reading and Writing"));
    EXPECT_EQ(inputs.kindLabel, QStringLiteral("Past Paper"));
    EXPECT_EQ(inputs.minutes, 32);
    // The double's question list is empty here, and the runner passes that on as no count instead
    // of 0.
    EXPECT_EQ(inputs.questionCount, std::nullopt); // content not arrived

    session.kindValue = ExamKind::midterm;
    session.info = TestInfo{.subject = "MATH", .title = " Spring Midterm "};
    session.giveQuestions(22);
    // The inputs are built anew because the earlier ones were filled before the session's fields
    // changed.
    inputs = welcomeInputsFor(session, true, true, [] {});
    EXPECT_EQ(inputs.kindLabel, QStringLiteral("Midterm"));
    EXPECT_EQ(inputs.subjectLabel, QStringLiteral("Math"));
    EXPECT_EQ(inputs.questionCount, 22);
    EXPECT_TRUE(inputs.starting);
    EXPECT_TRUE(inputs.fullScreen);
}

// Full screen alters the welcome screen in two places, the list of rules and the mark on the Start
// button, and both have to follow the same flag.
TEST(RunnerWelcomeTest, RulesAndStartGlyphFollowFullScreen) {
    EXPECT_EQ(welcomeRules(false).size(), 3);
    const QStringList locked = welcomeRules(true);
    ASSERT_EQ(locked.size(), 4);
    // The full-screen rule is added at the end, so the first three keep their positions and object
    // names.
    EXPECT_EQ(locked.back(),
              QStringLiteral("The test opens in full screen — stay in full screen until you "
                             "finish."));
    EXPECT_EQ(welcomeSubtitle(QStringLiteral("Math")),
              QStringLiteral("When you’re ready, start the Math module below."));

    WelcomeScreen plain({.title = QStringLiteral("T"), .onStart = [] {}});
    EXPECT_FALSE(plain.startButton()->fullScreen());
    // Rule rows are numbered from zero: welcome.rule.3 is the fourth row and exists only in full
    // screen.
    EXPECT_EQ(plain.findChild<QWidget *>(QStringLiteral("welcome.rule.3")), nullptr);
    WelcomeScreen locked4({.title = QStringLiteral("T"), .onStart = [] {}, .fullScreen = true});
    EXPECT_TRUE(locked4.startButton()->fullScreen());
    EXPECT_NE(locked4.findChild<QWidget *>(QStringLiteral("welcome.rule.3")), nullptr);
}

// The callback runs once for each press while the screen is ready, and not at all once it is built
// with starting set; that flag is what guards against a second start.
TEST(RunnerWelcomeTest, StartCallsBackUnlessStarting) {
    int started = 0;
    WelcomeScreen ready({.title = QStringLiteral("T"), .onStart = [&] { ++started; }});
    ready.resize(900, 800);
    ready.show();
    WelcomeStartButton *start = ready.startButton();
    EXPECT_EQ(start->objectName(), QStringLiteral("welcome.start"));
    EXPECT_EQ(start->label(), QStringLiteral("Start"));
    EXPECT_EQ(start->text(), QStringLiteral("Start"));
    QTest::mouseClick(start, Qt::LeftButton);
    // The space key has to work as well as the mouse, so the count goes to 2.
    QTest::keyClick(start, Qt::Key_Space);
    EXPECT_EQ(started, 2);

    // Shares the counter with the first screen, so the final check for 2 proves that this one
    // added nothing.
    WelcomeScreen starting(
        {.title = QStringLiteral("T"), .onStart = [&] { ++started; }, .starting = true});
    starting.resize(900, 800);
    starting.show();
    EXPECT_EQ(starting.startButton()->text(), QStringLiteral("Starting…"));
    // Only the visible text changes while starting; the label stays "Start", so code that finds
    // the button by its label still does.
    EXPECT_EQ(starting.startButton()->label(), QStringLiteral("Start"));
    EXPECT_FALSE(starting.startButton()->isTappable());
    QTest::mouseClick(starting.startButton(), Qt::LeftButton);
    EXPECT_EQ(started, 2);
}

// The card has a fixed upper width and shrinks with the window below it, so both a wide and a
// narrow window are tried on the same screen.
TEST(RunnerWelcomeTest, CardIsCentredAndAtMost512Wide) {
    WelcomeScreen screen(
        {.title = QStringLiteral("Section 1, Module 1: Reading and Writing"), .onStart = [] {}});
    screen.resize(1200, 900);
    screen.show();
    // Lets the pending show and layout events run; without this the geometry read next could be
    // from before the resize.
    QCoreApplication::processEvents();
    auto *card = screen.findChild<QWidget *>(QStringLiteral("welcome.card"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->width(), 512);
    const QPoint centre = card->mapTo(&screen, card->rect().center());
    // The tolerance absorbs whole-pixel rounding: a 512-wide card in 1200 starts at 344, and its
    // integer centre of 255 lands on 599, not 600. Only the horizontal position is checked.
    EXPECT_NEAR(centre.x(), 600, 2);

    screen.resize(420, 500);
    QCoreApplication::processEvents();
    // At 420 wide the card may take at most 372, which keeps 48 pixels free beside it.
    EXPECT_LE(card->width(), 420 - 48);
}

// Every screen as the student sees it.
void savePicture(QWidget &screen, const QString &name, QSize size = QSize(1100, 720)) {
    test::useAppLook();
    screen.resize(size);
    screen.show();
    // The picture has to show the screen after its layout for the new size, so the waiting events
    // are handled before it is taken.
    QCoreApplication::processEvents();
    // Renders the widget itself into a pixmap rather than copying the display, so other windows on
    // top of it do not matter.
    const QPixmap picture = screen.grab();
    EXPECT_FALSE(picture.isNull());
    // save() reports failure only by its result, for instance when the output folder cannot be
    // written.
    EXPECT_TRUE(picture.save(qn::test::testOutputPath(name + QStringLiteral(".png"))));
}

// Draws the screens for a person to look at. Nothing is compared with a stored picture: the test
// fails only when a picture is empty or cannot be saved.
TEST(RunnerStatusPictureTest, EveryScreenIsDrawn) {
    test::useAppLook();
    WelcomeScreen welcome({.title = QStringLiteral("Section 1, Module 1: Reading and Writing"),
                           .subjectLabel = QStringLiteral("Reading and Writing"),
                           .onStart = [] {},
                           .kindLabel = QStringLiteral("Past Paper"),
                           .minutes = 32,
                           .questionCount = 27});
    savePicture(welcome, QStringLiteral("welcome"), QSize(1100, 860));
    // Combines the full-screen rule, the starting state and an unknown question count, the longest
    // list of rules with the dash in place of a number.
    WelcomeScreen locked({.title = QStringLiteral("Section 2, Module 1: Math"),
                          .subjectLabel = QStringLiteral("Math"),
                          .onStart = [] {},
                          .kindLabel = QStringLiteral("Past Paper"),
                          .minutes = 35,
                          .questionCount = std::nullopt,
                          .starting = true,
                          .fullScreen = true});
    savePicture(locked, QStringLiteral("welcome-full-screen-starting"), QSize(1100, 860));
    // The small size gives the content less room than it has in the other pictures, and 0 minutes
    // draws the dash.
    WelcomeScreen low({.title = QStringLiteral("Spring Midterm — Module 1"),
                       .subjectLabel = QStringLiteral("Math"),
                       .onStart = [] {},
                       .kindLabel = QStringLiteral("Midterm"),
                       .minutes = 0,
                       .questionCount = 22});
    savePicture(low, QStringLiteral("welcome-scrolling"), QSize(700, 480));

    // Each factory returns a raw pointer that is owned from here on, so the screens all live until
    // the test ends.
    std::unique_ptr<StatusScreen> screens[] = {
        std::unique_ptr<StatusScreen>(makeLoadingScreen(QStringLiteral("Loading exam…"))),
        std::unique_ptr<StatusScreen>(makeLoadingScreen(QStringLiteral("Saving your progress…"))),
        std::unique_ptr<StatusScreen>(makeModuleTransitionScreen(
            2, QStringLiteral("Section 1, Module 2: Reading and Writing"), true, true)),
        std::unique_ptr<StatusScreen>(makeModuleTransitionScreen(
            2, QStringLiteral("Section 1, Module 2: Reading and Writing"), true, false)),
        std::unique_ptr<StatusScreen>(makeSubmittingScreen(true)),
        std::unique_ptr<StatusScreen>(makeSubmittingScreen(false)),
        std::unique_ptr<StatusScreen>(makeOfflineWaitingScreen()),
        std::unique_ptr<StatusScreen>(makeSavedOfflineExitScreen([] {})),
    };
    // Matched to the screens by position: index 6 is the offline waiting screen and its name. A
    // new screen needs its name at the same place, and a name used twice would overwrite the
    // earlier picture.
    const QString names[] = {
        QStringLiteral("loading"),           QStringLiteral("saving"),
        QStringLiteral("transition-online"), QStringLiteral("transition-offline"),
        QStringLiteral("submitting"),        QStringLiteral("submitting-offline"),
        QStringLiteral("offline-waiting"),   QStringLiteral("saved-offline-exit"),
    };
    for (std::size_t index = 0; index < std::size(screens); ++index)
        savePicture(*screens[index], names[index]);
}

} // namespace
} // namespace quorlan::sitting
